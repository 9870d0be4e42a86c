#include "card/removable_volumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quibrel {
namespace {

// A small copy of the parts of /sys, /dev/disk/by-label and the mount table that the search
// reads, made up per test.
class FakeSystem {
 public:
  FakeSystem() { QDir(dir_.path()).mkpath("sys/dev/block"); }

  VolumeSources Sources() const {
    return {dir_.filePath("mountinfo"), dir_.filePath("sys"), dir_.filePath("by-label")};
  }

  // A disk at the sysfs path devices/<bus_path>/block/<disk>, with one partition <disk><part>
  // (or the whole disk when part is empty) known as major:minor.
  void AddDisk(const QString& bus_path, const QString& disk, const QString& part,
               const QString& number, bool removable, int scsi_type = 0) {
    const QString disk_dir = "sys/devices/" + bus_path + "/block/" + disk;
    Write(disk_dir + "/removable", removable ? "1\n" : "0\n");
    Write(disk_dir + "/device/type", QByteArray::number(scsi_type) + "\n");
    QString device_dir = disk_dir;
    if (!part.isEmpty()) {
      device_dir += "/" + part;
      Write(device_dir + "/partition", "1\n");
    }
    QFile::link("../../" + device_dir.mid(4), dir_.filePath("sys/dev/block/" + number));
  }

  void AddLabel(const QString& escaped_label, const QString& device) {
    QDir(dir_.path()).mkpath("by-label");
    QFile::link("../../" + device, dir_.filePath("by-label/" + escaped_label));
  }

  void SetMounts(const QByteArray& lines) { Write("mountinfo", lines); }

 private:
  void Write(const QString& relative, const QByteArray& bytes) {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};

QStringList Texts(const QVector<RemovableVolume>& volumes) {
  QStringList texts;
  for (const RemovableVolume& volume : volumes) texts << volume.DisplayText();
  return texts;
}

TEST(RemovableVolumes, OnlyMountedCardsAndSticksAreListed) {
  FakeSystem system;
  system.AddDisk("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0", "sda", "sda1", "8:1",
                 false);
  system.AddDisk("pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0", "sdb",
                 "sdb1", "8:17", true);
  system.AddDisk("pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0", "sr0", "", "11:0", true,
                 5);
  // Removable, but nothing of it is mounted.
  system.AddDisk("pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/host7/target7:0:0/7:0:0:0", "sdc",
                 "sdc1", "8:33", true);
  // SD hosts often call the card fixed; the bus tells.
  system.AddDisk("platform/fe320000.mmc/mmc_host/mmc1/mmc1:aaaa", "mmcblk1", "mmcblk1p1", "179:1",
                 false);
  // A USB optical drive is still an optical drive.
  system.AddDisk("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host8/target8:0:0/8:0:0:0", "sdd", "",
                 "8:48", true, 5);
  system.AddDisk("virtual", "loop0", "", "7:0", false);
  system.AddLabel("SCALES\\x20A", "sdb1");
  system.SetMounts(
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 28 0:30 / /tmp rw - tmpfs tmpfs rw\n"
      "51 28 8:17 / /media/shop/SCALES\\040A rw,nosuid - vfat /dev/sdb1 rw\n"
      "52 28 11:0 / /media/shop/DVD ro - iso9660 /dev/sr0 ro\n"
      "53 28 179:1 / /media/shop/card rw - vfat /dev/mmcblk1p1 rw\n"
      "54 28 8:48 / /media/shop/USBDVD ro - udf /dev/sdd ro\n"
      "55 28 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
      // A second mount of the stick, and a folder of it bound elsewhere: the stick once.
      "56 28 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
      "57 28 179:1 /scales /srv/scales rw - vfat /dev/mmcblk1p1 rw\n");

  const QVector<RemovableVolume> volumes = FindRemovableVolumes(system.Sources());
  EXPECT_EQ(Texts(volumes), QStringList({"/media/shop/SCALES A (SCALES A)", "/media/shop/card"}));
  ASSERT_EQ(volumes.size(), 2);
  EXPECT_EQ(volumes[0].device, "sdb1");
  EXPECT_EQ(volumes[0].mount_point, "/media/shop/SCALES A");
  EXPECT_EQ(volumes[1].device, "mmcblk1p1");
}

TEST(RemovableVolumes, AnUnreadableSystemListsNothing) {
  VolumeSources nowhere{"/nonexistent/mountinfo", "/nonexistent/sys", "/nonexistent/by-label"};
  EXPECT_TRUE(FindRemovableVolumes(nowhere).isEmpty());
}

}  // namespace
}  // namespace quibrel
