#pragma once

#include <QString>
#include <QStringList>

namespace quibrel {

// The list of goods bases used before, as System/History.log keeps it: one full path per line,
// lines ended by CR LF. Written in UTF-8; a file an older installation wrote in the Windows code
// page of its language is still read.
class BaseHistory {
 public:
  // legacy_language_id: the LanguageID whose code page decodes a file that is not UTF-8.
  BaseHistory(QString path, int legacy_language_id);

  const QString& path() const { return path_; }
  const QStringList& Entries() const { return entries_; }

  // Reads the file; a missing file gives an empty list. Empty lines are dropped.
  void Load();
  // Writes the whole list back. False when the file cannot be written.
  bool Save() const;

  // Whether the path is listed, compared without letter case.
  bool Contains(const QString& base) const;
  // Appends when not yet listed (without letter case); true when it was appended.
  bool AppendIfMissing(const QString& base);
  // Appends even when listed: a copy made twice is listed twice.
  void Append(const QString& base) { entries_.append(base); }
  // Removes the entry at index; false when there is none.
  bool RemoveAt(int index);
  // The index of the first entry equal to base without letter case, or -1.
  int IndexOf(const QString& base) const;

 private:
  QString path_;
  int legacy_language_id_;
  QStringList entries_;
};

}  // namespace quibrel
