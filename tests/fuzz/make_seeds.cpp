// make_seeds.cpp — writes the picture fuzzer's seed corpus: a few of our generated pictures shrunk to a few
// dozen pixels and written in every way the loader meets (baseline, progressive, arithmetic coding with
// restart markers, grey, CMYK with and without Adobe's marker, odd widths, a file cut short), and
// hand-written files beyond the bounds. Run by hand when the loader learns something new:
//   build/linux/bin/tannix_fuzz_seeds build/linux/bin/Pelagor tests/fuzz/corpus/picture
// The settings seeds are plain text files, written by hand.
#include "jpeg_fixtures.h"
#include "resources/TextureLibrary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A picture scaled to width × height by taking the nearest pixel; DecodedImage rows are bottom first.
struct Shrunk {
    std::unique_ptr<DecodedImage> image;
    int width, height;
    void paint(int x, int y, uint8_t *out) const {
        const int sx = x * image->width / width;
        const int sy = image->height - 1 - y * image->height / height;
        const uint8_t *in = &image->pixels[size_t(sy) * size_t(image->rowStride) + size_t(3 * sx)];
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tannix_fuzz_seeds <generated Pelagor folder> <corpus folder>\n");
        return 2;
    }
    const fs::path pictures = argv[1], out = argv[2];
    fs::create_directories(out);
    auto shrink = [&](int number, int width, int height) {
        return Shrunk{loadJpegImage((pictures / ("Pelagor" + std::to_string(number) + ".jpg")).string()),
                      width, height};
    };
    const Shrunk plasma = shrink(1, 32, 32), aurora = shrink(11, 30, 20), lava = shrink(15, 19, 12);
    if (!plasma.image || !aurora.image || !lava.image)
        return 1;
    auto rgb = [](const Shrunk &s) { return [&s](int x, int y, uint8_t *o) { s.paint(x, y, o); }; };
    auto grey = [&](int x, int y, uint8_t *o) {
        uint8_t c[3];
        plasma.paint(x, y, c);
        o[0] = uint8_t((c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8);
    };
    auto cmyk = [&](int x, int y, uint8_t *o) {
        uint8_t c[3];
        lava.paint(x, y, c);
        o[0] = c[0];
        o[1] = c[1];
        o[2] = c[2];
        o[3] = uint8_t(255 - x * 8);
    };

    writeJpeg(out / "rgb-baseline.jpg", 32, 32, {JCS_RGB}, rgb(plasma));
    writeJpeg(out / "rgb-progressive-odd-width.jpg", 30, 20, {JCS_RGB, true}, rgb(aurora));
    writeJpeg(out / "rgb-arithmetic-restarts.jpg", 19, 12, {JCS_RGB, false, true, 1}, rgb(lava));
    writeJpeg(out / "grey.jpg", 13, 7, {JCS_GRAYSCALE}, grey);
    writeJpeg(out / "grey-progressive.jpg", 13, 7, {JCS_GRAYSCALE, true}, grey);
    writeJpeg(out / "cmyk-adobe.jpg", 11, 9, {JCS_CMYK}, cmyk);
    writeJpeg(out / "cmyk-plain-progressive.jpg", 11, 9, {JCS_CMYK, true, false, 0, false}, cmyk);
    fs::copy_file(out / "rgb-baseline.jpg", out / "rgb-cut-short.jpg", fs::copy_options::overwrite_existing);
    fs::resize_file(out / "rgb-cut-short.jpg", fs::file_size(out / "rgb-baseline.jpg") * 2 / 3);
    writeBytes(out / "huge-baseline.jpg", handmadeJpegHeader(JpegCoding::baseline, 64250, 64250));
    writeBytes(out / "huge-progressive.jpg", handmadeJpegHeader(JpegCoding::progressive, 64250, 64250));
    writeBytes(out / "too-many-pixels.jpg", handmadeJpegHeader(JpegCoding::progressive, 16384, 1025));
    writeBytes(out / "too-many-scans.jpg", handmadeProgressiveJpeg(64, 48, 101));
    return 0;
}
