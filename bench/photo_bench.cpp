// The photo of a camera picture: a 4000 × 3000 colour JPEG to the stored
// photo and thumbnail as the program makes them (one decode, two scalings,
// two encodes), against libjpeg-turbo alone decoding that file and encoding
// the 800 × 600 result, in the same run.
#include "picture/jpeg.h"
#include "picture/photo.h"
#include "timing.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include <jpeglib.h>

using namespace kalvenor;
using namespace kalvenor::bench;

namespace {

constexpr int kRuns = 7;
constexpr int kWidth = 4000, kHeight = 3000;

// Smooth areas, edges and sensor noise, so the file is about as costly to
// decode as a camera's.
QImage cameraPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    quint32 noise = 2024;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27) - 16;
            const double s = std::sin(x * 0.004 + y * 0.002) * std::cos(y * 0.003);
            const int edge = ((x / 97 + y / 61) % 5) * 18;
            line[x] = qRgb(std::clamp(int(120 + 90 * s) + n + edge, 0, 255),
                           std::clamp(x * 200 / kWidth + 30 + n, 0, 255),
                           std::clamp(y * 180 / kHeight + 40 + n - edge, 0, 255));
        }
    }
    return image;
}

// The baseline: libjpeg-turbo's own calls with its defaults (RGB out and in).
struct BareError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void bareExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<BareError*>(cinfo->err)->jump, 1);
}

bool bareDecode(const QByteArray& file, std::vector<unsigned char>* rgb)
{
    jpeg_decompress_struct cinfo;
    BareError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bareExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
    rgb->resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb->data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool bareEncode(const unsigned char* rgb, int width, int height, unsigned long* size)
{
    jpeg_compress_struct cinfo;
    BareError err;
    unsigned char* buffer = nullptr;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bareExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}

int run()
{
    std::fprintf(stderr, "making a %d x %d JPEG...\n", kWidth, kHeight);
    const QByteArray file = jpeg::encode(cameraPicture());
    const QImage photo = zmen(kPhotoWidth, kPhotoHeight, jpeg::decode(file));
    const QImage photoRgb = photo.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> photoBytes;
    for (int y = 0; y < photoRgb.height(); ++y)
        photoBytes.insert(photoBytes.end(), photoRgb.constScanLine(y),
                          photoRgb.constScanLine(y) + photoRgb.width() * 3);

    std::vector<double> ours, decodes, scalings, encodes, bare, bareDecodes;
    qsizetype stored = 0;
    for (int i = 0; i < kRuns; ++i) {
        // The program's way, part by part.
        QElapsedTimer t;
        t.start();
        const QImage picture = jpeg::decode(file);
        const double decoded = seconds(t);
        const QImage big = zmen(kPhotoWidth, kPhotoHeight, picture);
        const QImage small = zmen(kThumbWidth, kThumbHeight, picture);
        const double scaled = seconds(t);
        const QByteArray foto = jpeg::encode(big);
        const QByteArray fotoMini = jpeg::encode(small);
        const double total = seconds(t);
        stored = foto.size() + fotoMini.size();
        ours.push_back(total);
        decodes.push_back(decoded);
        scalings.push_back(scaled - decoded);
        encodes.push_back(total - scaled);

        // libjpeg-turbo alone.
        std::vector<unsigned char> rgb;
        unsigned long size = 0;
        t.restart();
        if (!bareDecode(file, &rgb))
            throw std::runtime_error("bare decode failed");
        const double bareDecoded = seconds(t);
        if (!bareEncode(photoBytes.data(), photo.width(), photo.height(), &size))
            throw std::runtime_error("bare encode failed");
        bare.push_back(seconds(t));
        bareDecodes.push_back(bareDecoded);
    }

    // Also the whole of storedPhoto, as the screens call it.
    std::vector<double> whole;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const StoredPhoto p = storedPhoto(jpeg::decode(file));
        whole.push_back(seconds(t));
        if (p.foto.isEmpty())
            throw std::runtime_error("no photo");
    }

    std::printf("source %d x %d, %lld bytes; stored photo and thumbnail %lld bytes\n", kWidth,
                kHeight, static_cast<long long>(file.size()), static_cast<long long>(stored));
    std::printf("bare_s %.4f (libjpeg-turbo: decode %.4f, encode 800 x 600 %.4f)\n", median(bare),
                median(bareDecodes), median(bare) - median(bareDecodes));
    std::printf("photo_s %.4f (decode %.4f, two scalings %.4f, two encodes %.4f)\n", median(ours),
                median(decodes), median(scalings), median(encodes));
    std::printf("stored_photo_s %.4f (decode and storedPhoto)\n", median(whole));
    std::printf("decode_ratio %.3f (our decode / bare decode)\n",
                median(decodes) / median(bareDecodes));
    std::printf("photo_ratio %.3f (photo and thumbnail / bare decode and encode; goal <= 1.5)\n",
                median(ours) / median(bare));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(); });
}
