/*
 * Turns typed key paths into a root and a subpath, and reads, writes and prints registry values.
 * Reads open the key, copy out its values in the order the registry lists them, and then search or
 * format that copy; the dump does this for one key after another. Writes open or create their key
 * themselves. Nothing is kept between calls, and a failure comes back as false or an empty list,
 * or as a line in the dump.
 */
#include "host/registry_text.h"

#include <cstdio>

#include "platform/base/ascii.h"

namespace {

struct RootName {
  const char* name;
  const char* short_name;
  HKEY key;
};

// The table is static, so the returned pointer stays good after the call. A root that is not in it
// is refused by ParseRegistryPath.
const RootName* Roots(size_t* count) {
  static const RootName roots[] = {
      {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
      {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
  };
  *count = sizeof roots / sizeof roots[0];
  return roots;
}

// An open key, closed when it goes.
class OpenKey {
 public:
  OpenKey(HKEY root, const std::string& path) {
    // key_ is null exactly when the open failed, so the destructor closes just what was opened and
    // callers test get() before they read.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  // A copy would close the same handle a second time.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string bytes;
};

// Asks twice for each value: first without a buffer, for the size, then for the bytes. A failure
// of the first call ends the list; a failure of the second leaves out that one value.
std::vector<Value> ReadValues(HKEY key) {
  std::vector<Value> values;
  for (DWORD index = 0;; ++index) {
    char name[kMaxRegistryValueName + 1];
    DWORD name_size = sizeof name;
    Value value;
    DWORD size = 0;
    if (RegEnumValueA(key, index, name, &name_size, nullptr, &value.type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    value.name.assign(name, name_size);
    value.bytes.assign(size, '\0');
    // The first call replaced name_size with the length of the name, so the buffer's full room has
    // to be stated again.
    name_size = sizeof name;
    if (RegEnumValueA(key, index, name, &name_size, nullptr, &value.type,
                      reinterpret_cast<BYTE*>(value.bytes.data()), &size) != ERROR_SUCCESS) {
      continue;
    }
    value.bytes.resize(size);
    values.push_back(std::move(value));
  }
  return values;
}

// size goes in as the room of the buffer and comes back as the length of the name without its NUL.
std::vector<std::string> Subkeys(HKEY key) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[kMaxRegistryKeyName + 1];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, size);
  }
  return names;
}

// Escapes control bytes so that a value stays on one line: a tab becomes \x09. The cast to
// unsigned char matters where char is signed, as bytes from 0x80 up would otherwise count as below
// 0x20; they pass through unchanged.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Takes off one NUL at most. A text stored without one keeps its last letter, and NULs further
// inside are left for Quoted to show as \x00.
std::string WithoutFinalNul(const std::string& bytes) {
  return !bytes.empty() && bytes.back() == '\0' ? bytes.substr(0, bytes.size() - 1) : bytes;
}

// Types without a case, and a REG_DWORD that is not four bytes long, break out of the switch to
// the hex form at the end: type 3 with the bytes 00 and ab gives "type 3 [00 ab]".
std::string ValueText(const Value& value) {
  switch (value.type) {
    case REG_SZ:
      return "REG_SZ " + Quoted(WithoutFinalNul(value.bytes));
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ " + Quoted(WithoutFinalNul(value.bytes));
    case REG_DWORD:
      if (value.bytes.size() == 4) {
        DWORD number = 0;
        // The lowest byte is stored first, so the loop starts from the last one: 01 02 00 00 gives
        // 0x00000201 (513).
        for (int i = 3; i >= 0; --i) {
          number = (number << 8) | static_cast<unsigned char>(value.bytes[static_cast<size_t>(i)]);
        }
        char text[40];
        snprintf(text, sizeof text, "REG_DWORD 0x%08x (%d)", number, static_cast<int>(number));
        return text;
      }
      break;
    case REG_MULTI_SZ: {
      std::string list;
      size_t begin = 0;
      // For "jpg", NUL, "gif", NUL, NUL the rounds find begin 0 and end 3, then 4 and 7, then 8
      // and 8, where the list ends.
      while (begin < value.bytes.size()) {
        size_t end = value.bytes.find('\0', begin);
        // A last string without its NUL runs to the end of the bytes, and begin then lies past
        // them, which stops the loop.
        if (end == std::string::npos) end = value.bytes.size();
        if (end == begin) break;  // the empty string that ends the list
        list += (list.empty() ? "" : ", ") + Quoted(value.bytes.substr(begin, end - begin));
        begin = end + 1;
      }
      return "REG_MULTI_SZ [" + list + "]";
    }
    default:
      break;
  }
  std::string hex;
  for (unsigned char byte : value.bytes) {
    char digits[4];
    snprintf(digits, sizeof digits, "%s%02x", hex.empty() ? "" : " ", byte);
    hex += digits;
  }
  return "type " + std::to_string(value.type) + " [" + hex + "]";
}

// An empty path is the root itself, whose subkeys must not get a leading backslash.
std::string Joined(const std::string& path, const std::string& name) {
  return path.empty() ? name : path + "\\" + name;
}

}  // namespace

// The outputs are written only once the root is known. "hkey_local_machine/Software/" gives
// HKEY_LOCAL_MACHINE and "Software", without the closing separator.
bool ParseRegistryPath(const std::string& text, HKEY* root, std::string* root_name,
                       std::string* path) {
  std::string normal = text;
  for (char& c : normal) {
    if (c == '/') c = '\\';
  }
  size_t slash = normal.find('\\');
  // Without a separator slash is npos, and substr then takes the whole text as the root's name.
  std::string first = normal.substr(0, slash);
  size_t count = 0;
  const RootName* roots = Roots(&count);
  for (size_t i = 0; i < count; ++i) {
    if (EqualsIgnoringAsciiCase(first, roots[i].name) ||
        EqualsIgnoringAsciiCase(first, roots[i].short_name)) {
      *root = roots[i].key;
      *root_name = roots[i].name;
      *path = slash == std::string::npos ? "" : normal.substr(slash + 1);
      while (!path->empty() && path->back() == '\\') path->pop_back();
      return true;
    }
  }
  return false;
}

// Lists the values of the key and takes the first whose name matches without regard to ASCII case.
// When it returns false, type and bytes are untouched.
bool ReadRegistryValue(HKEY root, const std::string& path, const std::string& name, DWORD* type,
                       std::string* bytes) {
  OpenKey key(root, path);
  if (key.get() == nullptr) return false;
  for (const Value& value : ReadValues(key.get())) {
    if (!EqualsIgnoringAsciiCase(value.name, name)) continue;
    *type = value.type;
    *bytes = value.bytes;
    return true;
  }
  return false;
}

bool ReadRegistryString(HKEY root, const std::string& path, const std::string& name,
                        std::string* text) {
  DWORD type = REG_NONE;
  std::string bytes;
  if (!ReadRegistryValue(root, path, name, &type, &bytes)) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // Cuts at the first NUL, so a text stored without one comes back whole and whatever follows an
  // inner NUL is dropped.
  size_t nul = bytes.find('\0');
  *text = nul == std::string::npos ? bytes : bytes.substr(0, nul);
  return true;
}

bool WriteRegistryValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                        const std::string& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG result = RegSetValueExA(key, name.c_str(), 0, type,
                               reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size()));
  // Closed before the result is looked at, so a failed write does not leave the key open.
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool WriteRegistryString(HKEY root, const std::string& path, const std::string& name,
                         const std::string& text) {
  // The NUL becomes part of the string's size, so nine characters are stored as ten bytes.
  return WriteRegistryValue(root, path, name, REG_SZ, text + '\0');
}

std::vector<std::string> RegistryValueNames(HKEY root, const std::string& path) {
  std::vector<std::string> names;
  OpenKey key(root, path);
  if (key.get() == nullptr) return names;
  for (const Value& value : ReadValues(key.get())) names.push_back(value.name);
  return names;
}

std::string DumpRegistry(HKEY root, const std::string& root_name, const std::string& path) {
  std::string out;
  // Depth first, keys in the registry's order, without recursion.
  std::vector<std::string> pending = {path};
  bool first = true;
  while (!pending.empty()) {
    std::string current = pending.back();
    pending.pop_back();
    OpenKey key(root, current);
    std::string shown = current.empty() ? root_name : root_name + "\\" + current;
    if (key.get() == nullptr) {
      // Only the key that was asked for gets this line; a key further down that cannot be opened
      // is passed over.
      if (first) out += shown + " (no such key)\n";
      first = false;
      continue;
    }
    first = false;
    out += shown + "\n";
    for (const Value& value : ReadValues(key.get())) {
      out += "  " + (value.name.empty() ? std::string("(default)") : value.name) + " = " +
             ValueText(value) + "\n";
    }
    std::vector<std::string> children = Subkeys(key.get());
    // Pushed in reverse, so that the first subkey is popped next and its whole subtree is printed
    // before its sibling.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      pending.push_back(Joined(current, *child));
    }
  }
  return out;
}
