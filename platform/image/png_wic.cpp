// PNG by the Windows Imaging Component: its PNG encoder writes into a
// stream in memory. Wine 8 has the same encoder (windowscodecs).
#include <windows.h>
#include <wincodec.h>

#include <stdexcept>
#include <vector>

#include "platform/image/png.h"

namespace image {
namespace {

// Releases a COM object when it goes.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

void Check(HRESULT result, const char* step) {
  if (FAILED(result)) {
    char text[96];
    wsprintfA(text, "WIC: %s: 0x%08lX", step, static_cast<unsigned long>(result));
    throw std::runtime_error(text);
  }
}

// COM is set up for the calling thread where it is not; a thread whose
// apartment is set up otherwise already serves as it is.
struct ComOfThread {
  bool mine = false;
  ComOfThread() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    mine = SUCCEEDED(result);
  }
  ~ComOfThread() {
    if (mine) CoUninitialize();
  }
};

}  // namespace

std::string PngOf(const Picture& picture) {
  if (!picture.Taken()) throw std::runtime_error("нет снимка: " + picture.unavailable);
  ComOfThread com;
  Held<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(&factory.p)),
        "CoCreateInstance");
  Held<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), "CreateStreamOnHGlobal");
  Held<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p), "CreateEncoder");
  Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "Initialize");
  Held<IWICBitmapFrameEncode> frame;
  Check(encoder->CreateNewFrame(&frame.p, nullptr), "CreateNewFrame");
  Check(frame->Initialize(nullptr), "frame Initialize");
  Check(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)), "SetSize");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "SetPixelFormat");
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) throw std::runtime_error("WIC: PNG без 24 бит на точку");
  // Rows of blue, green, red, each padded to four bytes.
  const UINT stride = (static_cast<UINT>(picture.width) * 3 + 3) & ~3u;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height));
  for (std::int32_t y = 0; y < picture.height; ++y) {
    BYTE* row = &rows[static_cast<std::size_t>(y) * stride];
    const std::uint32_t* pixels = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (std::int32_t x = 0; x < picture.width; ++x) {
      row[3 * x] = static_cast<BYTE>(pixels[x]);
      row[3 * x + 1] = static_cast<BYTE>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<BYTE>(pixels[x] >> 16);
    }
  }
  Check(frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(rows.size()), rows.data()),
        "WritePixels");
  Check(frame->Commit(), "frame Commit");
  Check(encoder->Commit(), "Commit");
  HGLOBAL memory = nullptr;
  Check(GetHGlobalFromStream(stream.p, &memory), "GetHGlobalFromStream");
  STATSTG stat{};
  Check(stream->Stat(&stat, STATFLAG_NONAME), "Stat");
  const void* bytes = GlobalLock(memory);
  if (!bytes) throw std::runtime_error("WIC: GlobalLock");
  std::string out(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return out;
}

}  // namespace image
