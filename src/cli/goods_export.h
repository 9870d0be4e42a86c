#pragma once

#include <QString>
#include <vector>

namespace quibrel {

struct CliContext;
class Workspace;

// One file format the goods list can be exported to, chosen by the file's extension.
struct GoodsExportFormat {
  QString extension;  // ".docx", compared without letter case
  QString name;       // for the usage message
  // Writes the goods list to file; throws QuibrelError when it cannot.
  void (*write)(Workspace& workspace, const QString& file);
};

// The formats `goods export FILE` knows.
const std::vector<GoodsExportFormat>& GoodsExportFormats();

// goods export FILE: the format from FILE's extension; any other extension is a usage error
// that lists the known ones.
int RunGoodsExport(CliContext& context);

}  // namespace quibrel
