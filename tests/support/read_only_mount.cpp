/*
 * Supplies shell lines that make a folder read-only and writable again, and starts scripts that
 * use them. As root the read-only step is a bind mount, so such scripts run in a private mount
 * namespace.
 */
#include "support/read_only_mount.h"

#include <unistd.h>

namespace quibrel::testing {

QString MakeReadOnlyLines(const QString& variable) {
  return QStringLiteral(
             "if [ \"$(id -u)\" = 0 ]; then\n"
             "  mount --bind \"$%1\" \"$%1\" && mount -o remount,bind,ro \"$%1\" \"$%1\" || exit "
             "%2\n"
             "else chmod a-w \"$%1\"; fi\n")
      .arg(variable)
      .arg(kNoReadOnlyMount);
}

QString MakeWritableLine(const QString& variable) {
  return QStringLiteral("chmod u+w \"$%1\" 2>/dev/null\n").arg(variable);
}

void StartWithPrivateMounts(QProcess& shell, const QString& script) {
  if (::geteuid() == 0) {
    // Private propagation keeps the script's bind mounts from reaching the host's mount table.
    shell.start("unshare", {"--mount", "--propagation", "private", "sh", "-c", script});
  } else {
    shell.start("sh", {"-c", script});
  }
}

}  // namespace quibrel::testing
