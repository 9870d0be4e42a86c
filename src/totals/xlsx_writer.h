#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <string>
#include <string_view>

#include "totals/zip_writer.h"

namespace quibrel {

// An .xlsx workbook written as a stream: each sheet's rows go straight into the compressed
// archive, so a million rows cost the memory of one buffer. Every cell and column is in Arial 10;
// cells hold text (kept exactly, also leading spaces and control characters) or numbers.
// The workbook appears at its path only when Close() succeeds. Every method throws QuibrelError.
//
//   XlsxWriter book(path);
//   book.StartSheet({20, 10});
//   book.StartRow();
//   book.Text(0, "MILK");
//   book.Number(1, 10.5);
//   book.Close();
class XlsxWriter {
 public:
  explicit XlsxWriter(const QString& path);

  // Begins the next sheet (Sheet1, Sheet2, ...) with these column widths in character units.
  void StartSheet(const QVector<double>& widths);
  // Begins the sheet's next row; cells of a row go in column order, and a column left out stays
  // empty.
  void StartRow();
  void Text(int column, std::string_view utf8);
  void Number(int column, double value);

  void Close();

 private:
  void StartCell(int column, std::string_view type);
  void EndRow();
  void EndSheet();
  void FlushIfFull();
  void WritePart(const char* name, const QByteArray& content);

  ZipWriter zip_;
  std::string xml_;  // the sheet's XML not yet handed to the archive
  int sheets_ = 0;
  bool in_sheet_ = false;
  bool in_row_ = false;
  qint64 row_ = 0;
};

}  // namespace quibrel
