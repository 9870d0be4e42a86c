#include "ui/panel_status_sink.h"

#include <QCoreApplication>

#include "protocol/event_wait.h"
#include "protocol/exchange_stop.h"
#include "ui/message_panel.h"

namespace quibrel {

PanelStatusSink::PanelStatusSink(TMessagePanel& panel) : panel_(panel) {
  QObject::connect(&panel_, &TMessagePanel::StopRequested, &panel_, [this] {
    if (stop() != nullptr) stop()->Request();
  });
}

void PanelStatusSink::ShowMessageWindow(int w, int h, const QColor& clB, const QColor& clT,
                                        Qt::Alignment alText, bool ButtonEnabled,
                                        QStringList& sList) {
  panel_.ShowMessageWindow(w, h, clB, clT, alText, ButtonEnabled, sList);
}

void PanelStatusSink::HideMessageWindow() { panel_.HideMessageWindow(); }

void PanelStatusSink::ProcessEvents() { QCoreApplication::processEvents(); }

void PanelStatusSink::Pause(int milliseconds) {
  // The event loop turns throughout: paint events, the discovery thread's queued signals and the
  // panel's Stop are all served while the message stands.
  WaitPause(milliseconds, stop());
}

void PanelStatusSink::BeginExchange(StopRequest* stop) {
  StatusSink::BeginExchange(stop);
  panel_.SetExchangeModal(true);
}

void PanelStatusSink::EndExchange() {
  panel_.SetStopOffered(false);
  panel_.SetExchangeModal(false);
  StatusSink::EndExchange();
}

void PanelStatusSink::OfferStop(bool offered) { panel_.SetStopOffered(offered); }

void PanelStatusSink::ShowProgress(int total) { panel_.ShowProgress(total); }
void PanelStatusSink::SetProgress(int done) { panel_.SetProgress(done); }
void PanelStatusSink::HideProgress() { panel_.HideProgress(); }

}  // namespace quibrel
