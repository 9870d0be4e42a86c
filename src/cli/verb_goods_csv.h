#pragma once

#include <QString>

namespace quibrel {

struct CliContext;
class Workspace;

// goods import FILE ...: a price list into the goods list, all or nothing unless --skip-refused.
int RunGoodsImport(CliContext& context);

// The goods list as a price list for other programs (goods export FILE.csv).
void WriteGoodsCsv(Workspace& workspace, const QString& file);

}  // namespace quibrel
