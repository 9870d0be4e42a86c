#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "support/temp_program_folder.h"
#include "workspace/workspace.h"

namespace quibrel::bench {

// Makes a program folder at root: System/ with the built template base, and empty Data/,
// Export/ and Languages/.
void MakeProgramFolder(const QString& root);

// A program folder of its own without language packs, removed afterwards, with the workspace
// open on its fresh base.
struct BenchWorkspace {
  BenchWorkspace();
  QString Export(const QString& name) const { return folder.Path("Export/" + name); }
  // Writes Export/name, replacing what was there.
  void WriteExport(const QString& name, const QByteArray& bytes) const {
    folder.WriteFile("Export/" + name, bytes);
  }

  testing::TempProgramFolder folder{false};
  std::unique_ptr<Workspace> workspace;
};

// One goods item as a benchmark stores it.
struct BenchGoodsRow {
  QString name1;
  QString name2;
  QString type;
  QString price;
  int shelf_life = 0;
};

// Stores the goods items PLU 1 to count, each as row(plu) makes it, in one transaction, and reads
// the goods list again.
void FillGoods(GoodsBase& base, int count, const std::function<BenchGoodsRow(int plu)>& row);

}  // namespace quibrel::bench
