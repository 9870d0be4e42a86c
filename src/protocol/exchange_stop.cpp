/*
 * Gives ExchangeStopped its operator-facing message, looked up through LangText with an English
 * fallback.
 */
#include "protocol/exchange_stop.h"

#include "i18n/lang_text.h"

namespace quibrel {

ExchangeStopped::ExchangeStopped()
    : QuibrelError(LangText("Text", "ExchangeStopped", "Stopped by the operator")) {}

}  // namespace quibrel
