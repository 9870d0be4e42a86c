#pragma once

#include <QProcess>
#include <QString>

namespace quibrel::testing {

// The exit status of a script whose folder could not be made read-only; the test then skips.
inline constexpr int kNoReadOnlyMount = 91;

// Shell lines that make the folder named by the shell variable read-only. As root permissions do
// not stop us, so it becomes a read-only bind mount (the script must run through
// StartWithPrivateMounts); otherwise it loses its write permission. Exits kNoReadOnlyMount when
// that fails.
QString MakeReadOnlyLines(const QString& variable);
// The line that gives the folder its write permission back (needed when not root).
QString MakeWritableLine(const QString& variable);

// Starts sh -c script, in a mount namespace of its own when root, so the mounts end with it.
void StartWithPrivateMounts(QProcess& shell, const QString& script);

}  // namespace quibrel::testing
