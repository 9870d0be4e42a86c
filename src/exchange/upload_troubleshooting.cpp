/*
 * Builds the eleven troubleshooting lines shown when no scale is found and shows them in one
 * panel. Only TroubleShooting2's default text depends on the exchange.
 */
#include "exchange/upload_troubleshooting.h"

#include "core/status_sink.h"
#include "i18n/lang_text.h"

namespace quibrel {

QStringList TroubleShootingLines(TroubleShootingFor exchange) {
  // Each line is read from the language file on every call; the second entry is an empty line.
  return {
      LangText("Misc", "ScalesNotFound", "Scales not found..."),
      QString(),
      LangText("Text", "TroubleShooting1", "Possible reasons:"),
      LangText("Text", "TroubleShooting2",
               exchange == TroubleShootingFor::kUpload ? "1. The scales is switched off"
                                                       : "1. The scales is swithed off"),
      LangText("Text", "TroubleShooting3", "2. Bad connection cable"),
      LangText("Text", "TroubleShooting4", "3. For connection via COM-port:"),
      LangText("Text", "TroubleShooting5",
               "- COM-port mode is not in \"Computer\" in the scales settings"),
      LangText("Text", "TroubleShooting6", "- COM-port is switched off"),
      LangText("Text", "TroubleShooting7", "4. For connection via Ethernet:"),
      LangText("Text", "TroubleShooting8",
               "- scales ethernet settings is not compatible with PC network settings"),
      LangText("Text", "TroubleShooting9", "- data exchange is blocked by the firewall"),
  };
}

void ShowTroubleShooting(StatusSink& status, QStringList& MessageList,
                         TroubleShootingFor exchange) {
  // Appended to the caller's list, so the panel shows any lines already there above these, and the
  // list keeps them afterwards.
  MessageList.append(TroubleShootingLines(exchange));
  status.ShowMessageWindow(100, 50, kFailureColour, Qt::black, Qt::AlignLeft, true, MessageList);
  status.ProcessEvents();
  // The panel is hidden once ShowMessageWindow returns and pending events have run.
  status.HideMessageWindow();
}

}  // namespace quibrel
