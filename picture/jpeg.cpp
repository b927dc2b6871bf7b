/*
 * Decodes JPEG bytes into an upright Format_RGB32 QImage and encodes QImages as JPEG through
 * libjpeg, turning every library failure into a PictureError with a Slovak message. decode first
 * checks the byte count, then inspect walks the marker segments to read the frame size, sample
 * precision, scan count and EXIF orientation without allocating, so the pixel and scan limits hold
 * up front. Only then does runDecode drive libjpeg, with failureMessage choosing the message for
 * what it recorded and cmykToRgb and upright finishing the image. libjpeg errors and damaging
 * warnings longjmp back to the setjmp in runDecode or runEncode, which return false; Decoder and
 * Encoder own the library state and release it in their destructors.
 */
#include "picture/jpeg.h"

#include "picture/orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>

using namespace Qt::StringLiterals;

namespace kalvenor::jpeg {

namespace {

// Format_RGB32 in memory: B, G, R, 0xFF on little-endian machines.
constexpr J_COLOR_SPACE kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Every refusal goes through here, so all of them share the jpeg::Error type that readFile catches
// and rewraps.
[[noreturn]] void refuse(const QString& message)
{
    throw Error(message);
}

// --- Marker walk -----------------------------------------------------------

// What the markers say before libjpeg allocates anything.
struct Layout {
    // Sample precision in bits from the first frame header; it stays 0 when no frame header is
    // found, which passes the precision check.
    int precision = 0;
    // Both come from 16-bit fields, so the qint64 product width × height cannot overflow.
    qint64 width = 0, height = 0;
    // 1, the picture as stored, unless an EXIF segment gives another value.
    int orientation = 1;
};

// The start-of-frame markers of the JPEG standard; 0xC4, 0xC8 and 0xCC lie in the same range but
// are other segment types.
bool isFrameMarker(uchar m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments without decoding: finds the frame header and the
// EXIF orientation and counts the scans, so the limits hold before libjpeg
// allocates anything. What it cannot follow it leaves to libjpeg to judge.
Layout inspect(const uchar* p, qsizetype n)
{
    // Fewer than three bytes, or no start-of-image marker, is refused outright; n >= 3 also
    // guarantees the byte the loop reads at index 2.
    if (n < 3 || p[0] != 0xFF || p[1] != 0xD8)
        refuse(u"Údaje nie sú obrázok JPEG."_s);
    Layout layout;
    bool frame = false, exif = false;
    int scans = 0;
    qsizetype i = 2;
    // The walk stops at the first position that is not a marker's 0xFF, leaving whatever follows
    // to libjpeg.
    while (i < n && p[i] == 0xFF) {
        // Fill bytes: any run of 0xFF before a marker code is skipped.
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar m = p[i++];
        if (m == 0xD9)
            break;
        // These markers carry no length field, so the walk moves straight on to the next one.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        // A truncated length or one that overruns the data ends the walk without refusing; libjpeg
        // reports that damage itself.
        if (n - i < 2)
            break;
        // The big-endian length counts its own two bytes, so the payload starts two bytes in and
        // is length − 2 long; e.g. length 17 gives a 15-byte payload.
        const qsizetype length = p[i] << 8 | p[i + 1];
        if (length < 2 || length > n - i)
            break;
        const uchar* segment = p + i + 2;
        const qsizetype size = length - 2;
        // Only the first frame header counts; its first five payload bytes are precision, height
        // and width, height before width, both big-endian.
        if (isFrameMarker(m) && !frame && size >= 5) {
            frame = true;
            layout.precision = segment[0];
            layout.height = segment[1] << 8 | segment[2];
            layout.width = segment[3] << 8 | segment[4];
        } else if (m == 0xE1 && !exif && size >= 6 && std::memcmp(segment, "Exif\0", 6) == 0) {
            // Only the first APP1 segment starting with the Exif identifier is read; the whole
            // payload, identifier included, goes to exifOrientation, which checks the identifier
            // again.
            exif = true;
            layout.orientation = picture::exifOrientation(
                QByteArrayView(reinterpret_cast<const char*>(segment), size));
        }
        // Skips the segment; after a scan header the loop below also skips the entropy-coded data
        // that follows it.
        i += length;
        if (m != 0xDA)
            continue;
        // Counted at each scan header, so a file with too many scans is refused before libjpeg
        // reads any of them.
        if (++scans > kMaxJpegScans)
            refuse(u"Obrázok JPEG má priveľa prechodov (viac ako %1)."_s.arg(kMaxJpegScans));
        // The entropy-coded data runs to the next marker that is not a restart.
        while (i < n) {
            // 0xFF 0x00 is a stuffed data byte and 0xFF with D0–D7 a restart marker, both skipped;
            // 0xFF 0xFF is fill, so the second 0xFF is looked at again; any other pair is the next
            // marker, where the outer loop resumes.
            const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!ff) {
                i = n;
                break;
            }
            i = static_cast<const uchar*>(ff) - p;
            // A lone 0xFF as the last byte cannot start a marker.
            if (i + 1 >= n) {
                i = n;
                break;
            }
            const uchar next = p[i + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
    // Only a frame header that was found is judged here; without one, libjpeg decides.
    if (frame && layout.precision > 8)
        refuse(
            u"Obrázok JPEG má %1-bitové vzorky; prečítať sa dajú len 8-bitové obrázky JPEG."_s.arg(
                layout.precision));
    // A missing frame header leaves 0 × 0, which passes; runDecode checks libjpeg's own reading of
    // the size again.
    if (layout.width * layout.height > kMaxPicturePixels)
        refuse(tooManyPixelsMessage(layout.width, layout.height));
    return layout;
}

// --- libjpeg -------------------------------------------------------------

enum class Failure { None, Library, Warning, TooManyScans, TooManyPixels, Components, Memory };

// libjpeg reports through error_exit and emit_message; both jump back into
// the function that called libjpeg, which returns, and only its caller turns
// the failure into an exception, outside libjpeg's frames.
struct ErrorManager {
    jpeg_error_mgr pub; // first: libjpeg sees only this part
    // Set by setjmp in runDecode or runEncode before their first libjpeg call.
    std::jmp_buf jump;
    // Which kind of stop was taken; runDecode also sets it itself for the limits it checks.
    Failure failure;
    // libjpeg's message code at the stop, which failureMessage uses to choose a message.
    int code;
    // libjpeg's formatted message, appended to the generic messages.
    char text[JMSG_LENGTH_MAX];
};

// Records the failure kind, libjpeg's message code and its formatted text, then jumps to the
// setjmp of the running runDecode or runEncode, which returns false; control never goes back into
// libjpeg.
[[noreturn]] void leave(j_common_ptr cinfo, Failure failure)
{
    // Valid because pub is ErrorManager's first member and cinfo->err points at it.
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->failure = failure;
    err->code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, err->text);
    std::longjmp(err->jump, 1);
}

// Replaces libjpeg's default error_exit, which would end the process, with a jump back to the
// caller.
void errorExit(j_common_ptr cinfo)
{
    leave(cinfo, Failure::Library);
}

// Warnings mean damaged data (premature end, corrupt or missing codes), which
// libjpeg would otherwise fill with grey; only those about metadata pass.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    // Three metadata warnings (an unknown JFIF major version, an unknown Adobe transform, a
    // damaged ICC profile) are let pass; any other warning stops decoding.
    switch (cinfo->err->msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    default:
        leave(cinfo, Failure::Warning);
    }
}

// Nothing is printed; messages reach the user only through failureMessage.
void outputMessage(j_common_ptr) {}

// Must run before cinfo.err is set and before any jpeg_create call, since libjpeg reports through
// these hooks from the start.
void useErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    err.failure = Failure::None;
    err.code = 0;
    err.text[0] = 0;
}

// A backstop for the walk's scan count: libjpeg counts the scans it reads.
void progressMonitor(j_common_ptr cinfo)
{
    // The is_decompressor check keeps the cast valid should the monitor ever be called for a
    // compressor.
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        leave(cinfo, Failure::TooManyScans);
}

// Owns a decompressor: destroyed on every way out.
struct Decoder {
    // Zeroed in the constructor, so the destructor's jpeg_destroy_decompress finds no library
    // memory to release if runDecode stopped before jpeg_create_decompress ran.
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    // Set from the file's colour space; tells decode to convert the CMYK output afterwards.
    bool cmyk = false;
    // The header's size and component count, kept for failureMessage.
    qint64 width = 0, height = 0;
    int components = 0;

    Decoder()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&progress, 0, sizeof progress);
        // The error manager is wired before jpeg_create_decompress, which needs cinfo.err already
        // set.
        useErrorManager(err);
        cinfo.err = &err.pub;
        progress.progress_monitor = progressMonitor;
    }
    ~Decoder() { jpeg_destroy_decompress(&cinfo); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Only trivially destructible locals live here, so a jump skips no
// destructor; the picture goes to the caller's object.
bool runDecode(Decoder* d, const uchar* data, unsigned long size, QImage* out)
{
    jpeg_decompress_struct* cinfo = &d->cinfo;
    // A longjmp from leave lands here with a nonzero value; the failure is already recorded in
    // d->err.
    if (setjmp(d->err.jump))
        return false;
    jpeg_create_decompress(cinfo);
    // Set after jpeg_create_decompress, which clears the structure apart from its error manager.
    cinfo->progress = &d->progress;
    // The data stays owned by the caller and must outlive the decode.
    jpeg_mem_src(cinfo, data, size);
    // TRUE makes a stream with only tables and no image an error (JERR_NO_IMAGE) rather than a
    // normal return.
    jpeg_read_header(cinfo, TRUE);
    d->width = cinfo->image_width;
    d->height = cinfo->image_height;
    d->components = cinfo->num_components;
    // A second check, on libjpeg's own reading of the size, for headers the marker walk could not
    // follow.
    if (d->width * d->height > kMaxPicturePixels) {
        d->err.failure = Failure::TooManyPixels;
        return false;
    }
    if (d->components != 1 && d->components != 3 && d->components != 4) {
        d->err.failure = Failure::Components;
        return false;
    }
    // CMYK and YCCK are decoded to CMYK and converted afterwards; every other colour space libjpeg
    // converts straight into the QImage's byte order.
    d->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = d->cmyk ? JCS_CMYK : kRgb32;
    jpeg_start_decompress(cinfo);
    *out = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB32);
    // Each output row must be 4 bytes a pixel to match Format_RGB32; any other layout is refused
    // before rows are written.
    if (out->isNull() || cinfo->output_components != 4) {
        d->err.failure = Failure::Memory;
        return false;
    }
    uchar* bits = out->bits();
    const qsizetype stride = out->bytesPerLine();
    // Up to 16 rows are handed over per call; e.g. 100 rows take six batches of 16 and one of 4.
    constexpr JDIMENSION kRows = 16;
    JSAMPROW rows[kRows];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        const JDIMENSION count = std::min(kRows, cinfo->output_height - y);
        for (JDIMENSION k = 0; k < count; ++k)
            rows[k] = bits + qsizetype(y + k) * stride;
        // With damaging warnings turned into jumps, a zero return means libjpeg could get no more
        // rows from the data; it is reported as a premature end.
        if (jpeg_read_scanlines(cinfo, rows, count) == 0) {
            d->err.failure = Failure::Warning; // no progress: the data ended
            d->err.code = JWRN_JPEG_EOF;
            return false;
        }
    }
    // Reads the rest of the stream, where damage can still stop the decode through emitMessage.
    jpeg_finish_decompress(cinfo);
    return true;
}

// Failures recorded by this code get their own messages first; library errors fall through to a
// choice by libjpeg's message code, with its text appended in the generic cases.
QString failureMessage(const Decoder& d)
{
    const QString libjpeg = QString::fromLatin1(d.err.text);
    switch (d.err.failure) {
    case Failure::TooManyScans:
        return u"Obrázok JPEG má priveľa prechodov (viac ako %1)."_s.arg(kMaxJpegScans);
    case Failure::TooManyPixels:
        return tooManyPixelsMessage(d.width, d.height);
    case Failure::Components:
        return u"Obrázok JPEG má nepodporovaný počet farebných zložiek (%1)."_s.arg(d.components);
    case Failure::Memory:
        return u"Obrázok JPEG je na spracovanie priveľký."_s;
    case Failure::Warning:
        // The end-of-data warning, whether from libjpeg or from runDecode's no-progress check,
        // gets the same message as a truncated file.
        if (d.err.code == JWRN_JPEG_EOF)
            return u"Obrázok JPEG je neúplný: údaje sa predčasne končia."_s;
        return u"Obrázok JPEG je poškodený (%1)."_s.arg(libjpeg);
    case Failure::Library:
    case Failure::None:
        break;
    }
    switch (d.err.code) {
    case JERR_NO_SOI:
        return u"Údaje nie sú obrázok JPEG."_s;
    case JERR_BAD_PRECISION:
        return u"Obrázok JPEG nemá 8-bitové vzorky; prečítať sa dajú len 8-bitové obrázky JPEG."_s;
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
    case JERR_NO_IMAGE:
        return u"Obrázok JPEG je neúplný: údaje sa predčasne končia."_s;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return u"Obrázok JPEG je na spracovanie priveľký."_s;
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_IN_COLORSPACE:
        return u"Obrázok JPEG má nepodporovaný farebný priestor (%1)."_s.arg(libjpeg);
    case JERR_NOT_COMPILED:
    case JERR_ARITH_NOTIMPL:
        return u"Obrázok JPEG používa nepodporované kódovanie (%1)."_s.arg(libjpeg);
    default:
        return u"Obrázok JPEG je poškodený (%1)."_s.arg(libjpeg);
    }
}

// Adobe's CMYK JPEGs hold inverted values: R = C·K/255 and so on.
void cmykToRgb(QImage& image)
{
    // Converts in place: each pixel's four bytes are read before its QRgb is written over them;
    // e.g. C = 200, K = 128 gives R = 200·128/255 = 100.
    for (int y = 0; y < image.height(); ++y) {
        uchar* px = image.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(px);
        for (int x = 0; x < image.width(); ++x, px += 4) {
            const uint k = px[3];
            out[x] = qRgb(int(px[0] * k / 255), int(px[1] * k / 255), int(px[2] * k / 255));
        }
    }
}

// --- Encoding ------------------------------------------------------------

struct Encoder {
    // Zeroed like Decoder's, so the destructor can run even when runEncode stopped early.
    jpeg_compress_struct cinfo;
    ErrorManager err;
    // Allocated and grown by libjpeg's memory destination because it starts null; released here
    // with free.
    unsigned char* buffer = nullptr;
    // The encoded length, which libjpeg stores when compression finishes.
    unsigned long size = 0;

    Encoder()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        useErrorManager(err);
        cinfo.err = &err.pub;
    }
    ~Encoder()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// As runDecode: no destructor between setjmp and libjpeg's calls.
bool runEncode(Encoder* e, const QImage* rgb32, int quality)
{
    jpeg_compress_struct* cinfo = &e->cinfo;
    if (setjmp(e->err.jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &e->buffer, &e->size);
    cinfo->image_width = JDIMENSION(rgb32->width());
    cinfo->image_height = JDIMENSION(rgb32->height());
    // Four bytes a pixel in Format_RGB32's byte order, so rows go in unconverted and the fourth
    // byte is ignored.
    cinfo->input_components = 4;
    cinfo->in_color_space = kRgb32;
    // The defaults depend on in_color_space, so it is set first; the quality then overrides the
    // default tables.
    jpeg_set_defaults(cinfo);
    // TRUE keeps the quantisation values within the baseline range.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const uchar* bits = rgb32->constBits();
    const qsizetype stride = rgb32->bytesPerLine();
    constexpr JDIMENSION kRows = 16;
    JSAMPROW rows[kRows];
    while (cinfo->next_scanline < cinfo->image_height) {
        const JDIMENSION y = cinfo->next_scanline;
        const JDIMENSION count = std::min(kRows, cinfo->image_height - y);
        for (JDIMENSION k = 0; k < count; ++k)
            rows[k] = const_cast<JSAMPROW>(bits + qsizetype(y + k) * stride);
        jpeg_write_scanlines(cinfo, rows, count);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

// The message shows the limit in megabytes by a 20-bit shift, rounding down any remainder.
void checkFileSize(qint64 bytes)
{
    if (bytes > kMaxJpegFileBytes)
        refuse(u"Obrázok JPEG je väčší ako %1 MB."_s.arg(kMaxJpegFileBytes >> 20));
}

QImage decode(QByteArrayView data)
{
    // The order matters: byte count, then the marker walk, then libjpeg, so these refusals come
    // before any pixel memory is allocated.
    checkFileSize(data.size());
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    const Layout layout = inspect(bytes, data.size());
    QImage image;
    {
        // The block releases libjpeg's memory before upright makes its turned copy.
        Decoder d;
        if (!runDecode(&d, bytes, static_cast<unsigned long>(data.size()), &image))
            refuse(failureMessage(d));
        if (d.cmyk)
            cmykToRgb(image);
    }
    // The orientation comes from the marker walk; libjpeg itself does not turn the picture.
    return picture::upright(image, layout.orientation);
}

QByteArray encode(const QImage& image, int quality)
{
    if (image.isNull())
        refuse(u"Obrázok je prázdny."_s);
    // Converted only when needed; a Format_RGB32 picture is used as it is.
    const QImage rgb32 = image.format() == QImage::Format_RGB32
                             ? image
                             : image.convertToFormat(QImage::Format_RGB32);
    Encoder e;
    if (!runEncode(&e, &rgb32, quality))
        refuse(u"Obrázok JPEG sa nedá zapísať (%1)."_s.arg(QString::fromLatin1(e.err.text)));
    // Copies out of libjpeg's buffer, which Encoder frees on return.
    return QByteArray(reinterpret_cast<const char*>(e.buffer), qsizetype(e.size));
}

} // namespace kalvenor::jpeg
