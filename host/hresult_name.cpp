/*
 * Turns an HRESULT into text for messages by searching a small table linearly, with the hex form
 * as the fallback.
 */
#include "host/hresult_name.h"

#include <cstdio>

#include "platform/com/connection_point.h"
#include "platform/com/variant.h"

namespace {

struct NamedResult {
  HRESULT result;
  const char* name;
};

constexpr NamedResult kNames[] = {
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_ABORT, "E_ABORT"},
    {E_FAIL, "E_FAIL"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_ACCESSDENIED, "E_ACCESSDENIED"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
};

}  // namespace

std::string HresultName(HRESULT result) {
  char hex[16];
  // The cast gives %X the unsigned value it expects. The text takes 11 bytes with its terminator,
  // which fits the buffer.
  snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
  for (const NamedResult& named : kNames) {
    if (named.result == result) {
      // The two plain success codes go without hex; E_FAIL becomes "E_FAIL (0x80004005)". A code
      // outside the table falls through to the hex alone.
      return result == S_OK || result == S_FALSE ? named.name
                                                 : std::string(named.name) + " (" + hex + ")";
    }
  }
  return hex;
}
