#include "platform/com/variant.h"

#include <charconv>

namespace {

bool HoldsInterface(VARTYPE type) { return type == VT_UNKNOWN || type == VT_DISPATCH; }

// The VARIANT `source` stands for once references are followed, as a value.
// False for a reference of a type this file does not know.
bool Dereference(const VARIANT* source, VARIANT* value) {
  if ((source->vt & VT_BYREF) == 0) {
    *value = *source;
    return true;
  }
  switch (source->vt & ~VT_BYREF) {
    case VT_VARIANT:
      if (source->pvarVal == nullptr) return false;
      return Dereference(source->pvarVal, value);
    case VT_BOOL:
      if (source->pboolVal == nullptr) return false;
      value->vt = VT_BOOL;
      value->boolVal = *source->pboolVal;
      return true;
    case VT_BSTR:
      if (source->pbstrVal == nullptr) return false;
      value->vt = VT_BSTR;
      value->bstrVal = *source->pbstrVal;
      return true;
    case VT_I4:
      if (source->plVal == nullptr) return false;
      value->vt = VT_I4;
      value->lVal = *source->plVal;
      return true;
    default:
      return false;
  }
}

}  // namespace

void VariantInit(VARIANT* variant) {
  if (variant == nullptr) return;
  variant->vt = VT_EMPTY;
  variant->lVal = 0;
  variant->bstrVal.clear();
}

HRESULT VariantClear(VARIANT* variant) {
  if (variant == nullptr) return E_INVALIDARG;
  if (HoldsInterface(variant->vt) && variant->punkVal != nullptr) variant->punkVal->Release();
  VariantInit(variant);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (destination == source) return S_OK;
  VariantClear(destination);
  *destination = *source;
  if (HoldsInterface(destination->vt) && destination->punkVal != nullptr) {
    destination->punkVal->AddRef();
  }
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, WORD flags, VARTYPE type) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT value;
  if (!Dereference(source, &value)) return DISP_E_TYPEMISMATCH;
  VARIANT result;
  result.vt = type;
  switch (type) {
    case VT_BSTR:
      if (value.vt == VT_BSTR) {
        result.bstrVal = value.bstrVal;
      } else if (value.vt == VT_I4) {
        result.bstrVal = std::to_string(value.lVal);
      } else if (value.vt == VT_BOOL) {
        result.bstrVal = value.boolVal != VARIANT_FALSE ? "True" : "False";
      } else if (value.vt == VT_EMPTY) {
        result.bstrVal.clear();
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      break;
    case VT_I4:
      if (value.vt == VT_I4) {
        result.lVal = value.lVal;
      } else if (value.vt == VT_BOOL) {
        result.lVal = value.boolVal != VARIANT_FALSE ? -1 : 0;
      } else if (value.vt == VT_EMPTY) {
        result.lVal = 0;
      } else if (value.vt == VT_BSTR) {
        const std::string& text = value.bstrVal;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.lVal);
        if (error != std::errc() || end != text.data() + text.size()) return DISP_E_TYPEMISMATCH;
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      break;
    case VT_BOOL:
      if (value.vt == VT_BOOL) {
        result.boolVal = value.boolVal;
      } else if (value.vt == VT_I4) {
        result.boolVal = value.lVal != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (value.vt == VT_EMPTY) {
        result.boolVal = VARIANT_FALSE;
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  VariantClear(destination);
  *destination = result;
  return S_OK;
}
