#include "platform/vcl/win32/xpm_icon.h"

#include <vector>

#include "platform/vcl/xpm_image.h"

namespace vcl::win32 {

namespace {
HICON defaultIcon = nullptr;
const char* const* defaultXpm = nullptr;
}  // namespace

void SetDefaultIcon(HICON icon, const char* const* xpm) {
  defaultIcon = icon;
  defaultXpm = icon ? xpm : nullptr;
}

HICON DefaultIcon() { return defaultIcon; }

bool IsDefaultIconOf(const char* const* xpm) { return xpm && xpm == defaultXpm; }

HICON IconOfXpm(const char* const* xpm) {
  const auto image = DecodeXpm(xpm);
  if (!image) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = image->width;
  header.bV5Height = -image->height;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!colour) return nullptr;
  std::copy(image->argb.begin(), image->argb.end(), static_cast<std::uint32_t*>(bits));
  // The mask: a set bit where the picture is transparent, rows of whole
  // 16-bit words.
  const int stride = (image->width + 15) / 16 * 2;
  std::vector<BYTE> mask(static_cast<std::size_t>(stride * image->height), 0);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if ((image->argb[static_cast<std::size_t>(y * image->width + x)] >> 24) == 0) {
        mask[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP maskBitmap = CreateBitmap(image->width, image->height, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = maskBitmap;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(maskBitmap);
  DeleteObject(colour);
  return icon;
}

}  // namespace vcl::win32
