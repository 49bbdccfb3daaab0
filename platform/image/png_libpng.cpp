#include <png.h>

#include <stdexcept>
#include <vector>

#include "platform/image/png.h"

namespace image {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// libpng tells its failures by a long jump; the text is kept for the throw.
void Failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void NoWarning(png_structp, png_const_charp) {}

}  // namespace

std::string PngOf(const Picture& picture) {
  if (!picture.Taken()) throw std::runtime_error("нет снимка: " + picture.unavailable);
  std::string out, why;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, Failed, NoWarning);
  if (!png) throw std::runtime_error("libpng: нет памяти");
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: " + (why.empty() ? std::string("нет памяти") : why));
  }
  png_set_write_fn(png, &out, Append, NoFlush);
  // A screen compresses well at a low level already; the higher ones cost
  // several times the time for a few per cent.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint32_t* pixels = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (std::int32_t x = 0; x < picture.width; ++x) {
      row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace image
