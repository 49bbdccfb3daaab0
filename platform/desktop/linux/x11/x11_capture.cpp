/*
 * Take connects on first use, works out the rectangle to read, fetches it from the root window and
 * turns each pixel into 0xRRGGBB by the colour masks of the root's visual. The connection is
 * stored only once its visual and pixel size have been accepted, so a failed setup starts afresh
 * at the next call. A failure comes back as a picture that carries only its reason.
 */
#include "platform/desktop/linux/x11/x11_capture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace desktop::linux_impl {
namespace {

// The bit of a channel's lowest bit in a mask, and the channel's width.
struct Channel {
  int shift = 0, bits = 0;
};

// Counts the zeros below the mask's run of ones, then the ones: 0x07E0 gives shift 5 and 6 bits.
Channel ChannelOf(std::uint32_t mask) {
  Channel c;
  // A zero mask would keep the first loop below running for ever.
  if (mask == 0) return c;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

// Brings a channel to 0..255. Narrow ones are scaled so that full stays full: of 5 bits, 31
// becomes 255 and 16 becomes 131. Wider ones lose their low bits.
std::uint32_t Eight(std::uint32_t pixel, const Channel& c) {
  if (c.bits == 0) return 0;
  const std::uint32_t value = (pixel >> c.shift) & ((1u << c.bits) - 1);
  return c.bits >= 8 ? value >> (c.bits - 8) : value * 255 / ((1u << c.bits) - 1);
}

image::Picture None(std::string why) {
  image::Picture picture;
  picture.unavailable = std::move(why);
  return picture;
}

}  // namespace

struct X11Capture::Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_visualtype_t* visual = nullptr;
  int bitsPerPixel = 0;
  bool lsbFirst = true;
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
};

X11Capture::X11Capture() = default;
// Defined here, where Connection is complete, because the unique_ptr has to delete it.
X11Capture::~X11Capture() = default;

image::Picture X11Capture::Take(unsigned long window) {
  if (!connection_) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return None("снимок экрана недоступен: нет дисплея X");
    auto made = std::make_unique<Connection>();
    made->c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for instead of
    // testing for null. The early returns leave the disconnecting to Connection's destructor.
    if (xcb_connection_has_error(made->c)) return None(std::string("нет связи с дисплеем X ") + display);
    const xcb_setup_t* setup = xcb_get_setup(made->c);
    made->screen = xcb_setup_roots_iterator(setup).data;
    made->lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto d = xcb_screen_allowed_depths_iterator(made->screen); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == made->screen->root_visual) made->visual = v.data;
      }
    }
    // The bits a pixel takes in an image can exceed its depth: depth 24 is commonly stored in 32
    // bits. The server's format list tells which holds for the root.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
      if (f.data->depth == made->screen->root_depth) made->bitsPerPixel = f.data->bits_per_pixel;
    }
    if (!made->visual || (made->bitsPerPixel != 32 && made->bitsPerPixel != 24 && made->bitsPerPixel != 16)) {
      return None("снимок экрана недоступен: дисплей X в " + std::to_string(made->bitsPerPixel) +
                  " бит на точку");
    }
    connection_ = std::move(made);
  }
  Connection& x = *connection_;
  if (xcb_connection_has_error(x.c)) {
    // Dropped so that the next call connects anew; this one still fails.
    connection_.reset();
    return None("связь с дисплеем X потеряна");
  }

  std::int32_t left = 0, top = 0, width = x.screen->width_in_pixels, height = x.screen->height_in_pixels;
  if (window != 0) {
    const auto id = static_cast<xcb_window_t>(window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, id), nullptr);
    // The geometry's own x and y are relative to the parent, which may be a manager's frame, so
    // the window's origin is translated to root coordinates.
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, id, x.screen->root, 0, 0), nullptr);
    if (!geometry || !place) {
      // Either reply may be null here, which free accepts.
      std::free(geometry);
      std::free(place);
      return None("окна " + std::to_string(window) + " больше нет");
    }
    // The window's part of the screen.
    const std::int32_t right = std::min<std::int32_t>(width, place->dst_x + geometry->width);
    const std::int32_t bottom = std::min<std::int32_t>(height, place->dst_y + geometry->height);
    // A window 300 wide at x = -100 has right = 200 and left = 0, so 200 columns remain.
    left = std::max<std::int32_t>(0, place->dst_x);
    top = std::max<std::int32_t>(0, place->dst_y);
    width = right - left;
    height = bottom - top;
    std::free(geometry);
    std::free(place);
    // A window wholly outside gives a size of zero or less, which must not reach the unsigned
    // casts of the request.
    if (width <= 0 || height <= 0) return None("окно " + std::to_string(window) + " за краем экрана");
  }

  xcb_generic_error_t* error = nullptr;
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      x.c,
      xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, static_cast<std::int16_t>(left),
                    static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), ~0u),
      &error);
  if (!reply) {
    const int code = error ? error->error_code : 0;
    std::free(error);
    return None("сервер X не отдал снимок: ошибка " + std::to_string(code));
  }
  const std::uint8_t* data = xcb_get_image_data(reply);
  const int length = xcb_get_image_data_length(reply);
  const int bytes = x.bitsPerPixel / 8;
  // Each row is padded to the scanline unit the server names.
  const xcb_setup_t* setup = xcb_get_setup(x.c);
  const int pad = setup->bitmap_format_scanline_pad / 8;
  // Rounds the row up to a whole unit: 5 pixels of 3 bytes with a 4-byte pad take 16 bytes, not
  // 15.
  const int stride = (width * bytes + pad - 1) / pad * pad;
  // The loops below trust stride and height, so a shorter reply would be read past its end.
  if (length < stride * height) {
    std::free(reply);
    return None("сервер X отдал снимок короче, чем просили");
  }
  const Channel red = ChannelOf(x.visual->red_mask), green = ChannelOf(x.visual->green_mask),
                blue = ChannelOf(x.visual->blue_mask);
  image::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint32_t* out = &picture.pixels[static_cast<std::size_t>(y) * width];
    for (std::int32_t px = 0; px < width; ++px) {
      const std::uint8_t* p = row + px * bytes;
      std::uint32_t v = 0;
      // Puts the value together by the server's byte order, not this machine's: bytes 30 20 10 00
      // (hex), least significant first, give 0x00102030.
      for (int b = 0; b < bytes; ++b) v |= static_cast<std::uint32_t>(p[x.lsbFirst ? b : bytes - 1 - b]) << (8 * b);
      out[px] = Eight(v, red) << 16 | Eight(v, green) << 8 | Eight(v, blue);
    }
  }
  std::free(reply);
  return picture;
}

}  // namespace desktop::linux_impl
