#ifndef SNAPVINE_APP_BAND_CLASS_IDS_H_
#define SNAPVINE_APP_BAND_CLASS_IDS_H_

// The ids of the band library's COM class and its type library: what the
// registration writes, and what the browser creates the band by.

#include "platform/com/com.h"

// The band class IEHook: {2BFAD7B8-5EE6-4C8E-9CB4-3C8E96B74945}.
inline constexpr CLSID CLSID_IEHook = {
    0x2BFAD7B8, 0x5EE6, 0x4C8E, {0x9C, 0xB4, 0x3C, 0x8E, 0x96, 0xB7, 0x49, 0x45}};
// In registry form, as the registration writes it.
inline constexpr char kBandClsid[] = "{2BFAD7B8-5EE6-4C8E-9CB4-3C8E96B74945}";

// Its dual interface IIEHook, which adds nothing to IDispatch:
// {9D2A4B61-3C7E-4F58-A0B9-1E2D3C4F5A67}.
inline constexpr IID IID_IIEHook = {
    0x9D2A4B61, 0x3C7E, 0x4F58, {0xA0, 0xB9, 0x1E, 0x2D, 0x3C, 0x4F, 0x5A, 0x67}};
inline constexpr char kIIEHookIidText[] = "{9D2A4B61-3C7E-4F58-A0B9-1E2D3C4F5A67}";

// The type library VINEBOXLib 1.0: {5C1E0F27-8A3B-4D9E-B1F2-6A7C8D9E0F13}.
inline constexpr GUID LIBID_VINEBOXLib = {
    0x5C1E0F27, 0x8A3B, 0x4D9E, {0xB1, 0xF2, 0x6A, 0x7C, 0x8D, 0x9E, 0x0F, 0x13}};
inline constexpr char kVineboxLibIdText[] = "{5C1E0F27-8A3B-4D9E-B1F2-6A7C8D9E0F13}";

#endif  // SNAPVINE_APP_BAND_CLASS_IDS_H_
