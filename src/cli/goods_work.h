#pragma once

namespace quibrel {

class Workspace;

// The goods verbs speak the operator's language and locale, as the window does, and check every
// item as the window checks it.
void PrepareGoodsWork(Workspace& workspace);

}  // namespace quibrel
