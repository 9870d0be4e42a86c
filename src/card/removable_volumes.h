#pragma once

#include <QString>
#include <QVector>

namespace quibrel {

// A mounted file system on a card reader or USB stick: where the card files go.
struct RemovableVolume {
  QString mount_point;  // the volume's root folder
  QString label;        // empty when the volume has none
  QString device;       // the kernel's name of the block device, "sdb1" or "mmcblk0p1"

  // What the operator picks from: the mount point, and the label where there is one.
  QString DisplayText() const;
  bool operator==(const RemovableVolume&) const = default;
};

// Where the system describes its mounts and block devices. Tests point these at fixture files.
struct VolumeSources {
  QString mount_table = QStringLiteral("/proc/self/mountinfo");
  QString sys = QStringLiteral("/sys");
  QString labels = QStringLiteral("/dev/disk/by-label");
};

// The mounted volumes whose block device is removable: sysfs marks it removable, or it hangs
// on a USB or MMC bus (SD readers often say "not removable" for the card). Optical drives are
// removable too but never a card, so they stay out; so do fixed disks, virtual devices, mounts
// of a sub-folder of a volume, and a second mount of the same volume. Sorted by mount point.
QVector<RemovableVolume> FindRemovableVolumes(const VolumeSources& sources = {});

}  // namespace quibrel
