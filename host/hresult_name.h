#ifndef SNAPVINE_HOST_HRESULT_NAME_H_
#define SNAPVINE_HOST_HRESULT_NAME_H_

#include <string>

#include "platform/com/com.h"

// A result as the host prints it: "S_OK", "CLASS_E_CLASSNOTAVAILABLE
// (0x80040111)", or the bare hex for a result without a known name.
std::string HresultName(HRESULT result);

#endif  // SNAPVINE_HOST_HRESULT_NAME_H_
