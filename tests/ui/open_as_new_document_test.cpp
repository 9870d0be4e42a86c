#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "ui/open_as_new_document.h"

namespace quibrel {
namespace {

// PATH set to one folder for the length of a test.
class PathOverride {
 public:
  explicit PathOverride(const QString& path) : saved_(qgetenv("PATH")) {
    qputenv("PATH", path.toLocal8Bit());
  }
  ~PathOverride() { qputenv("PATH", saved_); }

 private:
  QByteArray saved_;
};

TEST(OpenAsNewDocument, HandsTheFileToLibreOfficeAsANewDocument) {
  QTemporaryDir bin;
  const QString record = bin.filePath("arguments");
  const QString soffice = bin.filePath("soffice");
  QFile script(soffice);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QString("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'\n")
                   .arg(record)
                   .toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  PathOverride path(bin.path());
  ASSERT_TRUE(OpenAsNewDocument("/tmp/Totals 1.xlsx"));
  // The program runs detached; its record appears when it has run.
  QDeadlineTimer deadline(10000);
  while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(10);
  QFile arguments(record);
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  EXPECT_EQ(arguments.readAll(), "-n|/tmp/Totals 1.xlsx|");
}

TEST(OpenAsNewDocument, SaysSoWhenNoProgramTakesTheFile) {
  QTemporaryDir empty;
  PathOverride path(empty.path());
  // The offscreen platform has no desktop handler either.
  EXPECT_FALSE(OpenAsNewDocument("/tmp/Goods.docx"));
  EXPECT_TRUE(NoOfficeProgramText("/tmp/Goods.docx").contains("/tmp/Goods.docx"));
}

}  // namespace
}  // namespace quibrel
