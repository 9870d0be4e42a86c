#include "ui/panel_status_sink.h"

#include <QCoreApplication>

#include "protocol/event_wait.h"
#include "protocol/exchange_stop.h"
#include "ui/message_panel.h"

namespace quibrel {

PanelStatusSink::PanelStatusSink(TMessagePanel& panel) : panel_(panel) {
  QObject::connect(&panel_, &TMessagePanel::StopRequested, &panel_, [this] {
    // Only the transfers can be stopped; making files and choosing scales run to their end.
    if (stop() != nullptr && stop_offered_) stop()->Request();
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
  OfferStop(false);
  panel_.SetExchangeModal(false);
  StatusSink::EndExchange();
}

void PanelStatusSink::OfferStop(bool offered) {
  stop_offered_ = offered;
  panel_.SetStopOffered(offered);
}

void PanelStatusSink::ShowProgress(int total) { panel_.ShowProgress(total); }
void PanelStatusSink::SetProgress(int done) { panel_.SetProgress(done); }
void PanelStatusSink::HideProgress() { panel_.HideProgress(); }

}  // namespace quibrel
