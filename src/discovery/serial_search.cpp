/*
 * Connects the scale search to the serial ports. SurveySerialPorts records in workspace.COMList
 * which of COM1 to COM9 will open. ComUnitProbe turns a ComUnit into the probe that sends the
 * discover request over one port. SearchOptionsFor assembles both with the IPv4 addresses listed
 * in the ini file. Every port access holds SerialPortLock, so a survey and a probe never use the
 * ComUnit at the same time.
 */
#include "discovery/serial_search.h"

#include <QHostAddress>
#include <mutex>

#include "protocol/com_unit.h"
#include "protocol/frame.h"
#include "protocol/serial_port_lock.h"
#include "workspace/workspace.h"

namespace quibrel {

void SurveySerialPorts(Workspace& workspace) {
  SharedComUnit().SetDeviceMap(ReadSerialDeviceMap(IniFile(workspace.folder().TerminalIni())));
  SurveySerialPorts(workspace, SharedComUnit());
}

void SurveySerialPorts(Workspace& workspace, ComUnit& com) {
  std::lock_guard lock(SerialPortLock());
  // Each port that opens is closed again at once, and only its list entry remains; ports above 9
  // are never tried.
  for (int n = 1; n <= 9; ++n) {
    com.ComPort = static_cast<std::uint16_t>(n);
    const bool opened = com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud);
    // A port whose settings failed may still be open.
    com.CloseComm();
    if (!opened) continue;
    workspace.COMList.append(QString::number(n));
    workspace.log().WriteToLog("Found physical COM" + QString::number(n));
  }
}

SerialProbe ComUnitProbe(ComUnit& com) {
  // The lambda keeps a reference, so com must outlive the returned probe. A short or empty read is
  // cut to what arrived, and the search then rejects it by its length.
  return [&com](int port_number) -> std::optional<QByteArray> {
    std::lock_guard lock(SerialPortLock());
    com.ComPort = static_cast<std::uint16_t>(port_number);
    if (!com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud)) {
      com.CloseComm();
      return std::nullopt;
    }
    const QByteArray request = DiscoverFrame();
    com.SendCommBuff(reinterpret_cast<const std::uint8_t*>(request.constData()),
                     static_cast<int>(request.size()));
    QByteArray reply(kCommReadBlock, '\0');
    const int got = com.ReadCommBuff(reinterpret_cast<std::uint8_t*>(reply.data()));
    com.CloseComm();
    reply.truncate(got);
    return reply;
  };
}

QStringList ParseListedAddresses(const QString& text, QStringList* rejected) {
  QStringList addresses;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString entry = part.trimmed();
    if (entry.isEmpty()) continue;
    const QHostAddress address(entry);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
      addresses.append(address.toString());
    } else if (rejected) {
      rejected->append(entry);
    }
  }
  return addresses;
}

ScalesSearchOptions SearchOptionsFor(Workspace& workspace, QStringList* rejected) {
  ScalesSearchOptions options;
  options.com_list = workspace.COMList;
  options.serial_probe = ComUnitProbe(SharedComUnit());
  options.listed_addresses = ParseListedAddresses(
      workspace.IniFileRef().ReadString("Discovery", "Addresses", QString()), rejected);
  return options;
}

}  // namespace quibrel
