#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <linux/serial.h>
#include <optional>

namespace quibrel {

class IniFile;

// Which device each of the names COM1..COM9 opens. By default COMn is /dev/ttyS(n-1);
// terminal.ini [Serial] COMn=DEVICE names another device (a USB adapter, a pty for tests).
struct SerialDeviceMap {
  std::array<QString, 10> devices;  // index 1..9; index 0 unused

  SerialDeviceMap();
  const QString& Device(int com_port) const { return devices.at(com_port); }
  void Set(int com_port, const QString& device) { devices.at(com_port) = device; }
};

// The default map with the [Serial] COM1..COM9 entries of terminal.ini applied (empty values
// keep the default).
SerialDeviceMap ReadSerialDeviceMap(const IniFile& terminal_ini);

// The port's time-outs, in the meaning of the Windows serial time-outs that the scales were built
// for. Tests shorten them to keep the suite quick.
struct CommTimeouts {
  int ReadIntervalTimeout = 100;        // a read ends when the line is quiet this long after a byte
  int ReadTotalTimeoutConstant = 5000;  // a read ends after this long in all (0 bytes if none)
  int WriteTotalTimeoutMultiplier = 2;  // a write of k bytes may take k * this + the constant
  int WriteTotalTimeoutConstant = 2;
};

inline constexpr int kCommReadBlock = 2000;   // every read asks for this many bytes
inline constexpr int kCommQueueSize = 100000;  // the driver queues all callers ask for
inline constexpr int kCommBaud = 57600;

// The modem-line and drain calls of the port module, in one place so that tests can record them
// (a pty has no modem lines).
class SerialLineControl {
 public:
  virtual ~SerialLineControl() = default;
  virtual void SetRts(int fd, bool raised);
  // Returns once the transmitter has sent every byte (tcdrain).
  virtual void Drain(int fd);
  // The driver's RS-485 settings; nothing when the driver has no RS-485 mode.
  virtual std::optional<serial_rs485> ReadRs485(int fd);
  virtual void WriteRs485(int fd, const serial_rs485& settings);
};

// How a send waits for the line to take its bytes: until done() holds or timeout_ms has passed;
// true when done() held. The serial visits wait on the event loop; by default the module polls.
using CommWait = std::function<bool(const std::function<bool()>& done, int timeout_ms)>;

// The serial port module: one port open at a time, 8N1 raw at the caller's baud rate, DTR raised,
// no flow control. RTS is raised while bytes are being sent and dropped once the transmitter has
// drained: the driver does it where it has an RS-485 mode, the module does it elsewhere. The
// driver's RS-485 settings are put back as they were found when the port closes. Not thread-safe by itself: whoever opens a port holds SerialPortLock() until it
// has closed it (the discovery probe and the serial visits both do).
//
//   ComUnit& com = SharedComUnit();
//   std::lock_guard lock(SerialPortLock());
//   com.ComPort = 3;
//   if (com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud)) { ...; com.CloseComm(); }
class ComUnit {
 public:
  explicit ComUnit(SerialDeviceMap map = {});
  ~ComUnit();
  ComUnit(const ComUnit&) = delete;
  ComUnit& operator=(const ComUnit&) = delete;

  // The port number 1..9 that the next OpenComm opens.
  std::uint16_t ComPort = 1;

  void SetDeviceMap(const SerialDeviceMap& map) { CPort = map; }
  const SerialDeviceMap& DeviceMap() const { return CPort; }
  // Takes effect at the next OpenComm (or SetCommTiming).
  void SetTimeouts(const CommTimeouts& timeouts) { timeouts_ = timeouts; }
  const CommTimeouts& Timeouts() const { return timeouts_; }

  // Closes the open port if any, opens the device of ComPort for reading and writing, exclusively
  // (another program holding it makes this fail), and applies SetCommTiming, SetCommBuffer and
  // SetCommStatus in that order. True when all of it worked. A port whose settings failed stays
  // open until the next OpenComm or CloseComm. Bytes waiting on the line are dropped.
  bool OpenComm(int InQueue, int OutQueue, int Baud);
  // Applies the time-outs to the open port; false when none is open.
  bool SetCommTiming();
  // Checks the driver queue sizes. The kernel's tty queues are fixed (4 KiB and more), which
  // holds the largest frame and reply; sizes not above 0 are refused.
  bool SetCommBuffer(int InQueue, int OutQueue);
  // Applies the line settings with the given baud rate; false when the device refuses them or
  // is not a serial line.
  bool SetCommStatus(int Baud);
  // Writes the first num bytes of buf within the write time limit and waits until they have left
  // the transmitter; returns the count written. wait serves the waits (default: polling).
  int SendCommBuff(const std::uint8_t* buf, int num, const CommWait& wait = {});
  // Reads up to 2000 bytes into Buf (which holds at least 2000): returns when 2000 have come, when
  // the line has been quiet ReadIntervalTimeout ms after a byte, or after
  // ReadTotalTimeoutConstant ms in all. Returns the count (0 when nothing came or no port is open).
  int ReadCommBuff(std::uint8_t* Buf);
  // Closes the port; harmless when none is open.
  void CloseComm();

  // For the exchange's reads, which wait on the event loop instead of blocking here:
  // the descriptor of the open port (-1 when none), the bytes that have arrived (up to max,
  // without waiting), whether any are waiting, whether the other side has hung up, and dropping
  // whatever has arrived.
  int Handle() const { return Com; }
  int ReadArrived(std::uint8_t* buf, int max);
  bool HasArrived() const;
  bool HungUp() const;
  void DropInput();

  // Tests record the modem lines through their own control; null restores the real one.
  void SetLineControl(SerialLineControl* control);

  bool IsOpen() const { return Com >= 0; }
  // The device path of the open port (empty when none).
  const QString& OpenDevice() const { return open_device_; }

 private:
  SerialDeviceMap CPort;
  CommTimeouts timeouts_;
  int Com = -1;  // file descriptor of the open port
  SerialLineControl* lines_;
  bool program_toggles_rts_ = false;
  std::optional<serial_rs485> found_rs485_;  // put back at closing
  QString open_device_;
  std::array<std::uint8_t, kCommReadBlock> read_buffer_{};
};

// The program's one serial port module, shared by the start-up survey, the discovery probes and
// the serial visits (always under SerialPortLock()). Configure its device map once at start-up,
// before the survey: SharedComUnit().SetDeviceMap(ReadSerialDeviceMap(ini)).
ComUnit& SharedComUnit();

}  // namespace quibrel
