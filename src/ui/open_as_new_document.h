#pragma once

#include <QString>

namespace quibrel {

// Opens a file we wrote for an office program (a workbook, a document) as a new, untitled document:
// LibreOffice with `soffice -n FILE` when it is on the PATH, so the operator saves it under a name
// of their own; otherwise the desktop's handler for the file's type. False when neither took it;
// the caller then tells the operator where the file was written.
bool OpenAsNewDocument(const QString& file);

// The message shown when no program could open FILE: it names the file that was written.
QString NoOfficeProgramText(const QString& file);

}  // namespace quibrel
