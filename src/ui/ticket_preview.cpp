/*
 * Keeps two pictures of the sample label: src_, the full-size monochrome render, and dst_, its
 * half-size grayscale copy that TicketImage shows. CreateImages makes blank ones sized for label
 * size 0 and must run before Redraw, which returns early while src_ is null. ReleaseImages empties
 * both, which stops redraws again.
 */
#include "ui/ticket_preview.h"

#include <QLabel>
#include <QPixmap>
#include <malloc.h>

#include "core/quibrel_error.h"
#include "label/half_size.h"
#include "label/label_file.h"
#include "label/ticket_renderer.h"
#include "label/ticket_settings.h"
#include "workspace/workspace.h"

namespace quibrel {

void TicketPreview::CreateImages() {
  src_ = QImage(kLabelWidth, LabelHeight(0), QImage::Format_Mono);
  src_.fill(0);
  dst_ = QImage(kLabelWidth / 2, LabelHeight(0) / 2, QImage::Format_Grayscale8);
  dst_.fill(Qt::white);
  last_failure_.clear();
}

void TicketPreview::ReleaseImages() {
  src_ = QImage();
  dst_ = QImage();
}

QString TicketPreview::Redraw(Workspace& workspace, bool goods_page_active) {
  if (src_.isNull() || !workspace.base().IsOpen()) return QString();
  try {
    // The render, the saved bitmap and the half-size copy are all made before either member is
    // assigned, so a throw at any step leaves src_ and dst_ untouched.
    const QImage label = RedrawTicket(ReadTicketSettings(workspace.base().TicketLines()),
                                      CurrentLabelItem(workspace.base().Goods()),
                                      LabelLanguage::Active(workspace.language().LangDir()));
    SaveLabelPicture(label, LabelBmpPath(workspace.folder()));
    const QImage half = HalfSizePreview(label);
    src_ = label;
    dst_ = half;
    last_failure_.clear();
  } catch (const QuibrelError& error) {
    // Comparing against the last reported text is what keeps a repeated failure from being
    // returned twice.
    if (error.text() == last_failure_) return QString();
    last_failure_ = error.text();
    return error.text();
  }
  if (goods_page_active) {
    ticket_image_.setPixmap(QPixmap::fromImage(dst_));
  } else {
    malloc_trim(0);
  }
  return QString();
}

}  // namespace quibrel
