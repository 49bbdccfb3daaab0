#pragma once
// A PNG read back by the Windows Imaging Component, as a Windows viewer
// reads it: its size and pixels (0x00RRGGBB), or the failing step.
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <string>
#include <vector>

struct WicDecoded {
  bool ok = false;
  UINT width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::string error;
};

inline WicDecoded DecodeWithWic(const std::string& bytes) {
  WicDecoded out;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  auto step = [&](HRESULT result, const char* what) {
    if (FAILED(result) && out.error.empty()) out.error = what;
    return SUCCEEDED(result);
  };
  if (step(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void**>(&factory)),
           "factory") &&
      step(factory->CreateStream(&stream), "stream") &&
      step(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                        static_cast<DWORD>(bytes.size())),
           "memory") &&
      step(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder), "decoder") &&
      step(decoder->GetFrame(0, &frame), "frame") && step(frame->GetSize(&out.width, &out.height), "size") &&
      step(factory->CreateFormatConverter(&converter), "converter") &&
      step(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                 WICBitmapPaletteTypeCustom),
           "convert")) {
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    if (step(converter->CopyPixels(nullptr, out.width * 4, static_cast<UINT>(out.pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(out.pixels.data())),
             "pixels")) {
      for (std::uint32_t& p : out.pixels) p &= 0xffffff;
      out.ok = true;
    }
  }
  for (IUnknown* held : std::initializer_list<IUnknown*>{converter, frame, decoder, stream, factory}) {
    if (held) held->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
}
