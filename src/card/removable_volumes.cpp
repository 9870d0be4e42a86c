#include "card/removable_volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <filesystem>

namespace quibrel {

namespace {

constexpr int kScsiOpticalType = 5;  // the SCSI peripheral type of CD, DVD and BD drives

// The mount table writes blanks, tabs, line breaks and backslashes in paths as \ooo.
QString UnescapeOctal(const QByteArray& field) {
  QByteArray out;
  for (int i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int value = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && value < 256) {
        out.append(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  return QString::fromUtf8(out);
}

// udev names label links with \xHH for every byte that is unsafe in a file name.
QString UnescapeHex(const QString& name) {
  const QByteArray in = name.toUtf8();
  QByteArray out;
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
      bool ok = false;
      const int value = in.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        out.append(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.append(in[i]);
  }
  return QString::fromUtf8(out);
}

struct Mount {
  QString device_number;  // "major:minor"
  QString mount_point;
};

// The mounts of whole volumes, in table order. A line reads
// "id parent major:minor root mount-point options [optional...] - type source super-options".
QVector<Mount> ReadMounts(const QString& path) {
  QVector<Mount> mounts;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return mounts;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (const QByteArray& line : lines) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 5) continue;
    // A bind mount of a folder inside a volume is not the volume's root folder.
    if (fields[3] != "/") continue;
    mounts.push_back({QString::fromLatin1(fields[2]), UnescapeOctal(fields[4])});
  }
  return mounts;
}

QString ReadTrimmed(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.readAll()).trimmed();
}

bool OnCardBus(const QString& device_path) {
  for (const QString& part : device_path.split('/', Qt::SkipEmptyParts)) {
    // usb1, usb2 ... are USB buses; mmc0, mmc_host and mmc0:0001 the MMC/SD host and card.
    if (part.startsWith(QLatin1String("usb")) || part.startsWith(QLatin1String("mmc"))) return true;
  }
  return false;
}

// The sysfs folder of the whole disk: the device itself, or the parent of a partition.
QString DiskOf(const QString& device_path) {
  if (QFileInfo::exists(device_path + "/partition")) return QFileInfo(device_path).path();
  return device_path;
}

bool IsCardDisk(const QString& disk) {
  const QString name = QFileInfo(disk).fileName();
  if (name.startsWith(QLatin1String("sr"))) return false;
  if (ReadTrimmed(disk + "/device/type") == QString::number(kScsiOpticalType)) return false;
  if (disk.contains(QLatin1String("/devices/virtual/"))) return false;
  return ReadTrimmed(disk + "/removable") == QLatin1String("1") || OnCardBus(disk);
}

// Device name to label, from the label links ("SCALES" -> ../../sdb1).
QHash<QString, QString> ReadLabels(const QString& folder) {
  QHash<QString, QString> labels;
  const QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(
        std::filesystem::path(QDir(folder).filePath(name).toStdString()), error);
    if (error) continue;
    labels.insert(QString::fromStdString(target.filename().string()), UnescapeHex(name));
  }
  return labels;
}

}  // namespace

QString RemovableVolume::DisplayText() const {
  return label.isEmpty() ? mount_point : mount_point + QStringLiteral(" (") + label + ')';
}

QVector<RemovableVolume> FindRemovableVolumes(const VolumeSources& sources) {
  QVector<RemovableVolume> volumes;
  QHash<QString, QString> labels;
  bool labels_read = false;
  QSet<QString> seen;
  for (const Mount& mount : ReadMounts(sources.mount_table)) {
    if (seen.contains(mount.device_number)) continue;
    // File systems without a block device (proc, tmpfs, network shares) have no entry here.
    const QString link = sources.sys + "/dev/block/" + mount.device_number;
    const QString device_path = QFileInfo(link).canonicalFilePath();
    if (device_path.isEmpty() || !IsCardDisk(DiskOf(device_path))) continue;
    seen.insert(mount.device_number);
    if (!labels_read) {
      labels = ReadLabels(sources.labels);
      labels_read = true;
    }
    const QString device = QFileInfo(device_path).fileName();
    volumes.push_back({mount.mount_point, labels.value(device), device});
  }
  std::sort(volumes.begin(), volumes.end(), [](const RemovableVolume& a, const RemovableVolume& b) {
    return a.mount_point < b.mount_point;
  });
  return volumes;
}

}  // namespace quibrel
