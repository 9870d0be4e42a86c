#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <memory>
#include <ostream>

#include "db/goods_base.h"
#include "i18n/ini_file.h"
#include "support/recording_status_sink.h"
#include "support/temp_program_folder.h"
#include "workspace/database_manager.h"
#include "workspace/workspace.h"

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace quibrel::testing {

// A program folder whose default base is open, a second base "Other.db" beside it, and a
// database manager that reopens as the window does: OpenSettingsAndBase, then the list.
class BasesFixture : public ::testing::Test {
 protected:
  BasesFixture() : workspace_(folder_.folder()) {
    workspace_.OpenSettingsAndBase();
    manager_ = std::make_unique<DatabaseManager>(
        workspace_, [this]() -> StatusSink& { return status_; },
        [this] {
          workspace_.OpenSettingsAndBase();
          manager_->LoadList();
        });
    manager_->LoadList();
    first_ = workspace_.Database();
    other_ = MakeBase("Other.db");
  }

  // A new base from the template in the program folder, holding one goods item with this PLU.
  QString MakeBase(const QString& name, int plu = 7) {
    const QString path = folder_.Path(name);
    EXPECT_TRUE(QFile::copy(folder_.Path("System/Default.db"), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    GoodsBase base;
    base.Open(path);
    QSqlQuery(base.connection())
        .exec(QStringLiteral("INSERT INTO Products (PLU) VALUES (%1)").arg(plu));
    return path;
  }

  QString StoredBase() const {
    return IniFile(folder_.Path("System/terminal.ini")).ReadString("Global", "Base", "");
  }
  QStringList List() const { return manager_->List(); }
  QByteArray HistoryBytes() const { return folder_.ReadFile("System/History.log"); }

  TempProgramFolder folder_{false};
  Workspace workspace_;
  RecordingStatusSink status_;
  std::unique_ptr<DatabaseManager> manager_;
  QString first_;
  QString other_;
};

}  // namespace quibrel::testing
