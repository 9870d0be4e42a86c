/*
 * Makes the half-size preview by a round trip through libjpeg. The label is turned into 8-bit
 * grey, compressed into a heap buffer that JpegBuffer owns, and read back with libjpeg's 1/2
 * output scaling. Encode and DecodeHalf each install OnJpegError, so a libjpeg failure jumps back
 * to their setjmp. There the codec object is destroyed and a QuibrelError carrying libjpeg's
 * formatted message is thrown. HalfSizePreview owns the buffer because it must outlive both calls.
 */
#include "label/half_size.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "core/quibrel_error.h"

namespace quibrel {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back here instead.
struct JpegError {
  // Must stay the first member: OnJpegError casts the jpeg_error_mgr pointer that libjpeg hands
  // back into the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  // libjpeg's error_exit must not return, so control goes back to the setjmp in Encode or
  // DecodeHalf with the message already formatted.
  std::longjmp(error->jump, 1);
}

// The compressed copy lives only inside this call.
struct JpegBuffer {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates and grows the buffer with malloc when it starts null, so free releases
  // it. If Encode failed before any allocation, data is still null and free does nothing.
  ~JpegBuffer() { std::free(data); }
};

void Encode(const QImage& grey, JpegBuffer& buffer) {
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  // Nonzero only when OnJpegError jumps back. The struct may then be half set up, and
  // jpeg_destroy_compress releases whatever it holds before the throw.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    throw QuibrelError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(error.message)));
  }
  jpeg_create_compress(&info);
  // buffer.data starts null, so libjpeg allocates the output and stores its final address and size
  // there at jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer.data, &buffer.size);
  info.image_width = static_cast<JDIMENSION>(grey.width());
  info.image_height = static_cast<JDIMENSION>(grey.height());
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  // Quality 100 with baseline forced keeps the compression loss small; the greys at the glyph
  // edges come mainly from the scaled decode.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const rows but only reads them while compressing, so casting away const
    // from the QImage line leaves the picture unchanged.
    JSAMPROW row = const_cast<JSAMPROW>(grey.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

QImage DecodeHalf(const JpegBuffer& buffer) {
  jpeg_decompress_struct info{};
  JpegError error{};
  // Declared before setjmp, so a jump back never skips its construction.
  QImage half;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  // Same recovery as in Encode: a corrupt or truncated buffer lands here, and the decompressor is
  // destroyed before the throw.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    throw QuibrelError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(error.message)));
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, buffer.data, buffer.size);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_GRAYSCALE;
  info.scale_num = 1;
  // With 1/2 scaling, jpeg_start_decompress rounds the output size up, so a 432 × 320 label yields
  // 216 × 160 and an odd width of 433 yields 217.
  info.scale_denom = 2;
  info.do_fancy_upsampling = FALSE;
  info.do_block_smoothing = FALSE;
  jpeg_start_decompress(&info);
  // output_width and output_height are known only after jpeg_start_decompress has applied the
  // scale, so the image is made here.
  half = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                QImage::Format_Grayscale8);
  half.fill(Qt::white);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = half.scanLine(static_cast<int>(info.output_scanline));
    // Each call writes one scanline straight into the QImage row. Format_Grayscale8 matches
    // JCS_GRAYSCALE's one byte per pixel.
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return half;
}

}  // namespace

QImage HalfSizePreview(const QImage& label) {
  const QImage grey = label.convertToFormat(QImage::Format_Grayscale8);
  JpegBuffer buffer;
  Encode(grey, buffer);
  return DecodeHalf(buffer);
}

}  // namespace quibrel
