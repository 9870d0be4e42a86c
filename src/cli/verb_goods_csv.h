#pragma once

namespace quibrel {

struct CliContext;

// goods import FILE ...: a price list into the goods list, all or nothing unless --skip-refused.
int RunGoodsImport(CliContext& context);
// goods export FILE: the goods list as a price list; the extension names the format.
int RunGoodsExport(CliContext& context);

}  // namespace quibrel
