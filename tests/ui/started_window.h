#pragma once

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell.h"
#include "support/temp_program_folder.h"
#include "ui/main_window.h"
#include "workspace/workspace.h"

namespace quibrel::testing {

// The window as the program starts it, on a program folder of its own whose settings keep it off
// the machine's serial ports; errors are recorded instead of shown.
class StartedWindow {
 public:
  // settings: more of terminal.ini, written before the start.
  void Start(const QByteArray& settings = {}) {
    if (!settings.isEmpty()) folder_.WriteSettings(settings);
    workspace_ = std::make_unique<Workspace>(folder_.folder());
    window_ = std::make_unique<MainWindow>();
    shell_ = std::make_unique<Shell>(*workspace_, *window_);
    shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
    shell_->StartUp();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  }
  // Closes the window, which runs the shut-down, and lets everything go.
  void Stop() {
    if (window_) window_->close();
    shell_.reset();
    window_.reset();
    workspace_.reset();
  }

  StartedWindow() { folder_.WriteSettings(); }
  ~StartedWindow() { Stop(); }

  TempProgramFolder folder_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Shell> shell_;
  QStringList errors_;
};

}  // namespace quibrel::testing
