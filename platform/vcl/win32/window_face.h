#pragma once
// The face of the window's text: the system's own dialog face, except
// under Wine. There, an EDIT crashes the program in Wine's text layout on
// common Russian text («еж», «ддд», the help) when the face is Liberation
// Sans or one that Wine maps to it (Arial, Tahoma, the dialog faces), which
// is what a fresh Wine on Linux gives; so the window takes the first
// installed of the faces that Wine lays out safely: Nimbus Sans, which has
// Liberation Sans's widths, then DejaVu Sans Condensed, nearly as narrow,
// then DejaVu Sans. With none of them it keeps the dialog face.
#include <functional>
#include <string>

namespace vcl::win32 {

// What the choice depends on: whether Wine runs the program, whether the
// system has a face with Cyrillic letters, and the dialog face.
struct FaceFacts {
  bool underWine = false;
  std::function<bool(const std::wstring& face)> installed;
  std::wstring dialogFace;
};

std::wstring ChooseWindowFace(const FaceFacts& facts);

// The system's facts: Wine's ntdll names its version (wine_get_version);
// the faces are the system's font families; the dialog face is that of
// the message boxes.
FaceFacts SystemFaceFacts();

// The choice for the system the program runs on, made once.
const std::wstring& WindowFace();

}  // namespace vcl::win32
