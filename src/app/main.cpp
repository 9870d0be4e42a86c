/*
 * Starts the window program: makes the application, opens the workspace on the located program
 * folder, starts the shell, and shows the window at its stored place before running the event
 * loop.
 */
#include "app/quibrel_application.h"
#include "app/shell.h"
#include "core/program_folder.h"
#include "ui/main_window.h"
#include "workspace/workspace.h"

int main(int argc, char** argv) {
  quibrel::QuibrelApplication app(argc, argv);
  app.setApplicationName("Quibrel");
  quibrel::Workspace workspace(quibrel::ProgramFolder::Locate());
  quibrel::MainWindow window;
  quibrel::Shell shell(workspace, window);
  // On a termination signal the shell is told the shutdown is unattended before the window is
  // closed.
  quibrel::CloseWindowOnTerminationSignals(&window, [&] { shell.SetUnattendedShutDown(true); });
  shell.StartUp();
  window.ShowPlaced(workspace.IniFileRef());
  return app.exec();
}
