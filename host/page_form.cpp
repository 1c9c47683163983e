/*
 * Finds form fields and links in a parsed page and changes or reads them for the host's commands.
 * The three field functions go through Field, which looks the element up by name and tests its
 * kind with a predicate, so that a missing element and one of the wrong kind give different
 * messages. LinkAddress uses the lookup directly, because it can fall back on the link's text.
 * Nothing on the page is changed until every check has passed.
 */
#include "host/page_form.h"

#include "host/command_words.h"
#include "platform/base/ascii.h"
#include "platform/html/document.h"

namespace {

// The element with id `name`, else the first with that name attribute.
html::Node* FindNamed(html::Document* document, const std::string& name) {
  // An id wins over a name attribute wherever the two stand in the document.
  if (html::Node* found = document->GetElementById(name)) return found;
  for (html::Node* node : document->All()) {
    const std::string* attribute = node->GetAttribute("name");
    if (attribute != nullptr && *attribute == name) return node;
  }
  return nullptr;
}

// An input without a type attribute is a text field in HTML. Lower case lets "CHECKBOX" match the
// comparisons below.
std::string InputType(const html::Node* node) {
  const std::string* type = node->GetAttribute("type");
  return type != nullptr ? AsciiLowercase(*type) : "text";
}

// The field named `name` that `fits` takes, or null with the reason.
template <class Fits>
html::Node* Field(html::Document* document, const std::string& name, const char* what, Fits fits,
                  std::string* error) {
  // Only this one element is tested: if it is of the wrong kind, later elements with the same name
  // are not tried.
  html::Node* node = FindNamed(document, name);
  if (node == nullptr) {
    *error = "the page has no element " + QuoteWord(name);
  } else if (!fits(node)) {
    *error = "the element " + QuoteWord(name) + " is no " + what;
    node = nullptr;
  }
  return node;
}

}  // namespace

bool FillField(html::Document* document, const std::string& field, const std::string& text,
               std::string* error) {
  html::Node* node = Field(
      document, field, "text field",
      [](const html::Node* node) {
        if (node->Is("textarea")) return true;
        std::string type = InputType(node);
        // Lists the types that are not text, so others such as "password" or "email" count as text
        // fields.
        return node->Is("input") && type != "checkbox" && type != "radio" && type != "button" &&
               type != "submit" && type != "reset" && type != "image" && type != "hidden";
      },
      error);
  if (node == nullptr) return false;
  node->SetValue(text);
  return true;
}

bool CheckField(html::Document* document, const std::string& field, bool checked,
                std::string* error) {
  html::Node* node = Field(
      document, field, "check box",
      [](const html::Node* node) {
        return node->Is("input") && (InputType(node) == "checkbox" || InputType(node) == "radio");
      },
      error);
  if (node == nullptr) return false;
  node->SetChecked(checked);
  return true;
}

bool PickOption(html::Document* document, const std::string& list, const std::string& entry,
                std::string* error) {
  html::Node* node = Field(
      document, list, "list", [](const html::Node* node) { return node->Is("select"); }, error);
  if (node == nullptr) return false;
  std::vector<html::Node*> options = node->Options();
  // A result of 0 or more is used as an index into options, and it takes precedence over a match
  // by text.
  const int numbered = EntryByNumber(entry, options.size());
  html::Node* chosen = numbered >= 0 ? options[numbered] : nullptr;
  // The exact pass runs over the whole list before the one that ignores case: with the entries
  // "Red" and "red", asking for "red" picks the second. In both passes the first match stays.
  for (html::Node* option : options) {
    if (chosen == nullptr && option->OptionText() == entry) chosen = option;
  }
  for (html::Node* option : options) {
    if (chosen == nullptr && EqualsIgnoringAsciiCase(option->OptionText(), entry)) chosen = option;
  }
  if (chosen == nullptr) {
    std::string texts;
    for (html::Node* option : options) texts += "\n  " + QuoteWord(option->OptionText());
    *error = "the list " + QuoteWord(list) + " has no entry " + QuoteWord(entry) +
             "; its entries:" + (texts.empty() ? " none" : texts);
    return false;
  }
  // Sets each option explicitly, so a list that allows several selections also ends up with just
  // the chosen one.
  for (html::Node* option : options) option->SetSelected(option == chosen);
  return true;
}

bool LinkAddress(html::Document* document, const std::string& link, std::string* address,
                 std::string* error) {
  html::Node* found = FindNamed(document, link);
  // An element that has the name but is no link does not end the search; the anchors are then
  // compared by their text.
  if (found == nullptr || !found->Is("a")) {
    found = nullptr;
    for (html::Node* anchor : document->Anchors()) {
      if (found == nullptr && EqualsIgnoringAsciiCase(anchor->InnerText(), link)) found = anchor;
    }
  }
  // A link without an address is refused as well, with its own message, and *address stays
  // untouched.
  if (found == nullptr || found->Href().empty()) {
    *error = found == nullptr ? "the page has no link " + QuoteWord(link)
                              : "the link " + QuoteWord(link) + " leads nowhere";
    return false;
  }
  *address = found->Href();
  return true;
}
