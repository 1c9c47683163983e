#ifndef SNAPVINE_HOST_PAGE_FORM_H_
#define SNAPVINE_HOST_PAGE_FORM_H_

// A page's form fields and links as a person uses them, for the host's
// "fill", "check", "pick" and "follow" commands: a field is named by its id
// (else its name), a link by its id, its name or its text.
//
// Threads: the document's (the browser's user-interface thread).

#include <string>

namespace html {
class Document;
}

// Each changes nothing and gives the reason in `error` when the page holds
// no such element.

// Sets the value of a text field (an input that is no check box, radio
// button or button, or a textarea).
bool FillField(html::Document* document, const std::string& field, const std::string& text,
               std::string* error);

// Checks or unchecks a check box or radio button.
bool CheckField(html::Document* document, const std::string& field, bool checked,
                std::string* error);

// Selects the one option of a list whose text is `entry` (exactly, else
// ignoring case), or "#N" (from 1); the others are deselected.
bool PickOption(html::Document* document, const std::string& list, const std::string& entry,
                std::string* error);

// The address a link leads to, resolved against the page.
bool LinkAddress(html::Document* document, const std::string& link, std::string* address,
                 std::string* error);

#endif  // SNAPVINE_HOST_PAGE_FORM_H_
