#pragma once

#include <QImage>
#include <QString>

class QLabel;

namespace quibrel {

class Workspace;

// The window's side of the label: draws the sample label of the current goods item, writes
// Label.bmp beside the program and shows the half-size picture in TicketImage.
class TicketPreview {
 public:
  explicit TicketPreview(QLabel& ticket_image) : ticket_image_(ticket_image) {}

  // The working pictures live from a base's opening to the window's closing; no redraw happens
  // without them.
  void CreateImages();
  void ReleaseImages();

  // Draws the label from the base's ticket lines and current goods item. The picture is shown
  // when the goods page is active; otherwise TicketImage keeps what it shows and the process
  // hands spare memory back. On failure the preview keeps its previous picture and the error
  // text is returned, once: the same failure again returns the empty text until a redraw
  // succeeds or the images are made anew.
  QString Redraw(Workspace& workspace, bool goods_page_active);

  const QImage& TicketSrcBitmap() const { return src_; }
  const QImage& TicketDstBitmap() const { return dst_; }

 private:
  QLabel& ticket_image_;
  QImage src_;
  QImage dst_;
  QString last_failure_;
};

}  // namespace quibrel
