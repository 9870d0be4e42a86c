#pragma once

#include <QImage>

namespace quibrel {

// The label at half size for the preview: encoded as an 8-bit greyscale JPEG at quality 100 and
// decoded at half scale without smoothing, which leaves greys at the glyph edges. 432 × 320
// gives 216 × 160. Throws QuibrelError when libjpeg fails.
QImage HalfSizePreview(const QImage& label);

}  // namespace quibrel
