/*
 * One function-local mutex, built on first use, shared by every caller.
 */
#include "protocol/serial_port_lock.h"

namespace quibrel {

std::mutex& SerialPortLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace quibrel
