// One full redraw of a 40×58 label with a barcode, as the preview makes it: drawing, Label.bmp
// and the half-size picture. Once the fonts are loaded, and the first one after a change of
// language folder (every font read and decoded again).
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "i18n/scale_charset.h"
#include "label/bitmap_font.h"
#include "label/half_size.h"
#include "label/label_file.h"
#include "label/ticket_renderer.h"

namespace quibrel {
namespace {

LabelLanguage English() {
  LabelLanguage language = LabelLanguage::Active(QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR) +
                                                 "/Languages/ENG");
  language.count_word = "count";
  return language;
}

const TicketSettings kSettings{1, 1, "20", {"Corner shop", "Main street 1"}};
const LabelItem kItem{123, "Granny Smith apples", "Kent", "weight", "12.50", 1};

void Redraw(const LabelLanguage& language, const QString& label_bmp) {
  const QImage label = RedrawTicket(kSettings, kItem, language);
  SaveLabelPicture(label, label_bmp);
  benchmark::DoNotOptimize(HalfSizePreview(label));
}

void BM_RedrawWithFontsLoaded(benchmark::State& state) {
  InitLanguage(1033);
  QTemporaryDir dir;
  const LabelLanguage language = English();
  Redraw(language, dir.filePath("Label.bmp"));
  for (auto _ : state) Redraw(language, dir.filePath("Label.bmp"));
}
BENCHMARK(BM_RedrawWithFontsLoaded)->Unit(benchmark::kMillisecond);

void BM_DrawingOnlyWithFontsLoaded(benchmark::State& state) {
  InitLanguage(1033);
  const LabelLanguage language = English();
  RedrawTicket(kSettings, kItem, language);
  for (auto _ : state) benchmark::DoNotOptimize(RedrawTicket(kSettings, kItem, language));
}
BENCHMARK(BM_DrawingOnlyWithFontsLoaded)->Unit(benchmark::kMillisecond);

void BM_FirstRedrawAfterLanguageChange(benchmark::State& state) {
  InitLanguage(1033);
  QTemporaryDir dir;
  const LabelLanguage language = English();
  for (auto _ : state) {
    ForgetLoadedFonts();
    Redraw(language, dir.filePath("Label.bmp"));
  }
}
BENCHMARK(BM_FirstRedrawAfterLanguageChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel

BENCHMARK_MAIN();
