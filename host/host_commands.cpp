// The host's commands (host.h lists them). Those for a window run on the
// window's thread; each finishes its reply once what it set off has run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "host/band_registry.h"
#include "host/command_words.h"
#include "host/host.h"
#include "host/hresult_name.h"
#include "host/page_form.h"
#include "host/page_html.h"
#include "host/page_selection.h"
#include "host/registry_text.h"
#include "platform/base/ascii.h"
#include "platform/browser/browser_calls.h"
#include "platform/html/document.h"
#include "platform/win/message_queue.h"
#include "platform/win/rebar.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"

namespace {

// Bounds a page load; kWaitTimeoutMs below is what "wait until" and "watch until" use when no time
// is given.
constexpr DWORD kLoadTimeoutMs = 60000;
constexpr DWORD kWaitTimeoutMs = 60000;

// The name in messages: the caption, or the tooltip when there is none, or the number alone when
// both are empty.
std::string ItemLabel(const ToolbarItem& item) {
  const std::string& name = !item.caption.empty() ? item.caption : item.tooltip;
  return "item " + std::to_string(item.number) + (name.empty() ? "" : " " + QuoteWord(name));
}

// The item named `name` that a command can act on, or null with the reason.
const ToolbarItem* UsableItem(const std::vector<ToolbarItem>& items, const std::string& name,
                              std::string* error) {
  // The result points into `items`, so the caller must keep that vector while it uses the item.
  const ToolbarItem* item = FindToolbarItem(items, name, error);
  if (item == nullptr) return nullptr;
  // Tested before the enabled state, so an item that is both hidden and disabled is reported as
  // hidden.
  if (item->hidden) {
    *error = ItemLabel(*item) + " is hidden";
    return nullptr;
  }
  if (!item->enabled) {
    *error = ItemLabel(*item) + " is disabled";
    return nullptr;
  }
  return item;
}

// As UsableItem, for an item of `kind` (named `what` in the reason).
const ToolbarItem* UsableItemOfKind(const std::vector<ToolbarItem>& items, const std::string& name,
                                    ToolbarItemKind kind, const char* what, std::string* error) {
  // The kind is judged last: a hidden or disabled item of the wrong kind is reported as hidden or
  // disabled.
  const ToolbarItem* item = UsableItem(items, name, error);
  if (item != nullptr && item->kind != kind) {
    *error = ItemLabel(*item) + " is no " + what;
    return nullptr;
  }
  return item;
}

// With the working folder /home/u, "page.html" becomes /home/u/page.html. An empty path, or one
// whose working folder cannot be read, comes back as it was.
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// The document on show, or null when there is no browser or no document. Call it on the window's
// thread, as the commands do from inside OnWindow.
html::Document* ShownDocument(BrowserWindow& window) {
  html::Document* document = nullptr;
  // Compared with S_OK rather than tested for success, so that S_FALSE, a success code too, counts
  // as no document.
  if (window.browser() == nullptr || window.browser()->get_Document(&document) != S_OK) {
    return nullptr;
  }
  return document;
}

// The address, followed by the title when that differs from it. Empty means that nothing can be
// reported, which the url command takes as no page being shown.
std::string LocationText(BrowserWindow& window) {
  BSTR url;
  BSTR name;
  if (window.browser() == nullptr || FAILED(window.browser()->get_LocationURL(&url))) return "";
  std::string text = url;
  if (SUCCEEDED(window.browser()->get_LocationName(&name)) && name != url) {
    text += " " + QuoteWord(name);
  }
  return text;
}

// Whether the window shows the browser's page for a fetch that failed
// ("The page cannot be displayed"); `text` then says why.
bool ShowsFetchFailure(BrowserWindow& window, std::string* text) {
  html::Document* document = ShownDocument(window);
  // The failure page is known by its title alone, so a page of a site with exactly this title
  // would count as one too.
  if (document == nullptr || document->Title() != "The page cannot be displayed") return false;
  *text = document->Body() != nullptr ? document->Body()->InnerText() : document->Title();
  while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
  return true;
}

// Finishes `reply` once the window completes a document after the
// `completed` it had.
template <class Reply>
void WaitForLoad(BrowserWindow& window, Reply reply, const std::string& shown, int completed) {
  // The callbacks run after this function has returned, so they hold the window by pointer and
  // everything else by value.
  BrowserWindow* on = &window;
  // Both conditions are needed: the ready state may still be that of the page before, and the
  // count alone says nothing about a load that has begun since. If 3 documents were complete
  // before the navigation, the count must reach 4.
  window.WaitUntil(
      [on, completed](WindowState& state) {
        return state.ReadyState() == READYSTATE_COMPLETE &&
               on->events().documents_completed() > completed;
      },
      kLoadTimeoutMs,
      [on, reply, shown](bool loaded) {
        // The browser's own failure page also completes as a document, so a finished load still
        // has to be told from a failed fetch.
        std::string failure;
        if (!loaded) {
          reply->Finish(false, shown + " did not finish loading in " +
                                   std::to_string(kLoadTimeoutMs / 1000) + " s");
        } else if (ShowsFetchFailure(*on, &failure)) {
          reply->Finish(false, failure);
        } else {
          reply->Finish(true, "Loaded " + LocationText(*on));
        }
      });
}

// Sends the window's browser to `url` (its home page for "") and finishes
// `reply` once the page is loaded. A link's navigation (`link`) may be
// answered by the page's band instead, which cancels it: that is no
// failure, and whatever the band set off is let run first.
template <class Reply>
void GoAndWait(BrowserWindow& window, Reply reply, const std::string& url, const std::string& shown,
               bool link) {
  // Taken before the navigation starts; taken later, it could already include the page being
  // waited for, and the wait would run to its timeout.
  int completed = window.events().documents_completed();
  HRESULT result = url.empty() ? window.browser()->GoHome()
                                : NavigateTo(window.browser(), url.c_str());
  if (FAILED(result)) {
    reply->Finish(false, "the browser does not go to " + shown + ": " + HresultName(result));
    return;
  }
  // A navigation under way leaves the browser loading when the call returns. In another state
  // there is no load to wait for, and the cases below tell a cancelled navigation from one that
  // led nowhere.
  if (window.ReadyState() != READYSTATE_LOADING) {
    // The cancelled state is that of the latest BeforeNavigate2 of the window's own browser, so a
    // frame's navigation does not disturb it.
    if (link && window.events().last_navigation_cancelled()) {
      // The band may go elsewhere meanwhile (back from its own page).
      window.PostWhenSettled([reply, shown, completed](BrowserWindow* on) {
        // The posted function gets null when the window closed first; the reply must still be
        // finished, or the command thread would go on waiting.
        if (on == nullptr) {
          reply->Finish(false, "The window has closed");
        } else if (on->ReadyState() == READYSTATE_LOADING ||
                   on->events().documents_completed() > completed) {
          // The count from before the click is passed on, so a page the band has already finished
          // loading satisfies the wait at once.
          WaitForLoad(*on, reply, shown, completed);
        } else {
          reply->Finish(true, "The page's band answered " + shown);
        }
      });
      return;
    }
    reply->Finish(false, window.events().last_navigation_cancelled()
                             ? "the navigation to " + shown + " was cancelled"
                             : "nothing was loaded for " + shown);
    return;
  }
  WaitForLoad(window, reply, shown, completed);
}

// Finishes `reply` once what an action posted (a menu's WM_COMMAND, a
// band's own work) has run, nested loops it started included.
template <class Reply>
void FinishAfterPosted(BrowserWindow& window, Reply reply, bool ok, std::string text) {
  // The outcome and text are settled by the caller beforehand; this only delays the reply. The
  // window argument is ignored, so the reply is finished even if the window has closed.
  window.PostWhenSettled([reply, ok, text](BrowserWindow*) { reply->Finish(ok, text); });
}

// The entry of `entries` a person means: its exact text, "#N" (from 1), the
// text ignoring case, or the one entry that begins with it (ignoring case).
int FindEntry(const std::vector<std::string>& entries, const std::string& wanted) {
  // With the entries "Car" and "Cart", "Car" finds the first by its exact text although both begin
  // with it, "cart" finds the second by ignoring case, and "ca" finds none because it fits both.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == wanted) return static_cast<int>(i);
  }
  // Comes after the exact match, so an entry whose text really is "#2" can still be chosen by that
  // text.
  if (int numbered = EntryByNumber(wanted, entries.size()); numbered >= 0) return numbered;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (EqualsIgnoringAsciiCase(entries[i], wanted)) return static_cast<int>(i);
  }
  int found = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!StartsWithIgnoringAsciiCase(entries[i], wanted)) continue;
    // An ambiguous beginning is refused rather than settled by order, and -1 is also the answer
    // when nothing fits.
    if (found >= 0) return -1;  // more than one
    found = static_cast<int>(i);
  }
  return found;
}

// The row of each band of a rebar, from 1, by the top of its rectangle.
int RebarRow(HWND rebar, int index) {
  // Bands on one row share the top of their rectangles. The row is one more than the number of
  // different tops above this band's: with tops 0, 0 and 24, the first two bands are on row 1 and
  // the third on row 2.
  RECT mine;
  if (SendMessageA(rebar, RB_GETRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&mine)) == FALSE) {
    // Zero lies outside the rows, which start at 1, and says that the band's rectangle could not
    // be read.
    return 0;
  }
  std::vector<int> tops;
  LRESULT count = SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    RECT rect;
    // Each top is kept once; otherwise two bands side by side would push the row below them down
    // by two.
    if (SendMessageA(rebar, RB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)) &&
        std::find(tops.begin(), tops.end(), rect.top) == tops.end()) {
      tops.push_back(rect.top);
    }
  }
  int row = 1;
  for (int top : tops) row += top < mine.top ? 1 : 0;
  return row;
}

}  // namespace

// Finds the handler by the first word, ignoring case. `words` must not be empty, which Execute
// ensures; it also takes "answer" before this is reached, so that verb has no entry here.
CommandOutcome Host::Run(const Words& words) {
  struct Entry {
    const char* verb;
    CommandOutcome (Host::*run)(const Words&);
  };
  // Two pairs of verbs share a handler, register with unregister and wait with watch; those
  // handlers read words[0] again to tell which was meant.
  static constexpr Entry kCommands[] = {
      {"open", &Host::Open},         {"select", &Host::Select},     {"click", &Host::Click},
      {"menu", &Host::Menu},         {"choose", &Host::Choose},     {"type", &Host::Type},
      {"key", &Host::Key},           {"focus", &Host::Focus},       {"wait", &Host::Wait},
      {"toolbar", &Host::Toolbar},   {"status", &Host::Status},     {"page", &Host::Page},
      {"url", &Host::Url},           {"events", &Host::Events},     {"save", &Host::Save},
      {"registry", &Host::Registry}, {"register", &Host::Register}, {"unregister", &Host::Register},
      {"window", &Host::Window},     {"windows", &Host::Windows},   {"close", &Host::Close},
      {"follow", &Host::Follow},     {"fill", &Host::Fill},         {"check", &Host::Check},
      {"pick", &Host::Pick},         {"picture", &Host::Picture},   {"watch", &Host::Wait},
  };
  std::string verb = AsciiLowercase(words[0]);
  // Handled ahead of the table because the outcome must be kQuit, whatever closing the windows
  // printed.
  if (verb == "quit" || verb == "exit") {
    Quit();
    return CommandOutcome::kQuit;
  }
  if (verb == "help") return Print(true, HelpText());
  for (const Entry& entry : kCommands) {
    if (verb == entry.verb) return (this->*entry.run)(words);
  }
  return Print(false, "no command \"" + words[0] + "\" (\"help\" lists them)");
}

// The conditions' lines come from conditions_ at the moment of asking, so conditions added through
// wait_conditions() are listed as well.
std::string Host::HelpText() const {
  return "Commands:\n"
         "  open URL                 go to URL and wait until the page is loaded\n"
         "  select ID ID             select the page from element ID to element ID\n"
         "  select text WORDS        select where the page reads WORDS\n"
         "  select none              select nothing\n"
         "  click ITEM               click a toolbar button\n"
         "  menu ITEM [ENTRY]        choose ENTRY (\"Sub > Entry\") in a drop-down menu, or "
         "list it\n"
         "  choose ITEM ENTRY        choose an entry of a combo box (its text, or #N)\n"
         "  type ITEM TEXT           type TEXT into an edit field\n"
         "  key KEY...               press keys: Enter, Right, Ctrl+Shift+F, Alt+Left, F5, a\n"
         "  focus document|ITEM      give the keyboard focus to the page or an item\n"
         "  answer ANSWER            answer the dialog shown (or the next one): yes, no, ok,\n"
         "                           cancel, ..., file PATH, folder PATH, click ID, check ID N,\n"
         "                           type ID TEXT\n"
         "  wait MS                  let MS milliseconds pass\n"
         "  wait [MS] until COND     wait, at most MS (60000) milliseconds, until one of:\n" +
         [this] {
           std::string lines;
           std::string usage = conditions_.Usage();
           size_t begin = 0;
           while (begin < usage.size()) {
             size_t end = usage.find('\n', begin);
             // Indents each line of the usage to the column where the descriptions start.
             lines += "                             " + usage.substr(begin, end - begin) + "\n";
             begin = end + 1;
           }
           return lines;
         }() +
         "  follow LINK              follow a link of the page (its id, name or text)\n"
         "  fill FIELD TEXT          type TEXT into a text field of the page (its id or name)\n"
         "  check FIELD on|off       check or uncheck a check box of the page\n"
         "  pick LIST ENTRY          select an entry of a list of the page (its text, or #N)\n"
         "  watch [MS] until COND    wait likewise, printing the Status box whenever it changes\n"
         "  toolbar                  the bands and their items, with their state\n"
         "  status                   the Status box\n"
         "  picture                  the picture the view page shows: file, gallery, label,\n"
         "                           and the Info box's entries\n"
         "  page                     the HTML of the current page\n"
         "  url                      the address and title of the current page\n"
         "  events                   the window's browser events since the last \"events\"\n"
         "  save FILE                write the current page to FILE, for a browser\n"
         "  registry [KEY]           the registry (HKCU and HKLM), or the tree below KEY\n"
         "  register LIBRARY         register a band library\n"
         "  unregister LIBRARY       unregister a band library\n"
         "  window new [URL]         open another window, on its home page or on URL\n"
         "  window N                 make window N the current one\n"
         "  windows                  list the windows\n"
         "  close [N]                close the current window, or window N\n"
         "  quit                     close every window and end\n"
         "ITEM: a number from \"toolbar\", #ID, a caption or tooltip, or combo, edit, status,\n"
         "menu. Words with blanks go in quotes.";
}

CommandOutcome Host::Open(const Words& words) {
  if (words.size() > 2) return Print(false, "open takes one address (quote it when it has blanks)");
  // No address: the home page, as a new window opens.
  std::string url = words.size() == 2 ? words[1] : "";
  // The function captures by value, here and in the other commands: when a dialog opens, OnWindow
  // returns while the function may still be running on the window's thread, and references to this
  // call's locals would dangle.
  return OnWindow([url](BrowserWindow& window, Reply reply) {
    // Passing false for the link makes a cancelled navigation a failure, unlike in follow.
    GoAndWait(window, reply, url, url.empty() ? "the home page" : url, false);
  });
}

CommandOutcome Host::Follow(const Words& words) {
  if (words.size() < 2) return Print(false, "follow LINK (its id, name or text)");
  // The remaining words are joined, so a link's text with blanks needs no quotes.
  std::string link = JoinWords(words, 1);
  return OnWindow([link](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    std::string address;
    std::string error = "no page is shown";
    // The preset error serves when there is no document, as LinkAddress is then not called.
    if (document == nullptr || !LinkAddress(document, link, &address, &error)) {
      reply->Finish(false, error);
      return;
    }
    // As a link, the navigation may be cancelled by a band that handles it itself, and that still
    // counts as success.
    GoAndWait(window, reply, address, address, true);
  });
}

CommandOutcome Host::Fill(const Words& words) {
  if (words.size() < 3) return Print(false, "fill FIELD TEXT");
  std::string field = words[1];
  std::string text = JoinWords(words, 2);
  return OnPage([field, text](html::Document* document, std::string* said) {
    *said = "Filled " + QuoteWord(field) + " with " + QuoteWord(text);
    // `said` goes in holding the success text and is handed to FillField as its place for an
    // error, so one string serves both results. Check and pick work the same way.
    return FillField(document, field, text, said);
  });
}

CommandOutcome Host::Check(const Words& words) {
  // Exactly "on" or "off" is accepted, in either case of letters; another word gets the usage text
  // instead of being taken as off.
  bool on = words.size() == 3 && EqualsIgnoringAsciiCase(words[2], "on");
  if (words.size() != 3 || (!on && !EqualsIgnoringAsciiCase(words[2], "off"))) {
    return Print(false, "check FIELD on, or check FIELD off");
  }
  std::string field = words[1];
  return OnPage([field, on](html::Document* document, std::string* said) {
    *said = std::string(on ? "Checked " : "Unchecked ") + QuoteWord(field);
    return CheckField(document, field, on, said);
  });
}

CommandOutcome Host::Pick(const Words& words) {
  if (words.size() < 3) return Print(false, "pick LIST ENTRY");
  std::string list = words[1];
  std::string entry = JoinWords(words, 2);
  return OnPage([list, entry](html::Document* document, std::string* said) {
    *said = "Picked " + QuoteWord(entry) + " in " + QuoteWord(list);
    return PickOption(document, list, entry, said);
  });
}

// The shared frame of fill, check and pick. The reply is finished as soon as `change` returns,
// without waiting for posted work as the toolbar commands do.
CommandOutcome Host::OnPage(std::function<bool(html::Document*, std::string*)> change) {
  return OnWindow([change](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    std::string said = "no page is shown";
    // With no document `change` is not called, and the preset reason stays in `said`.
    bool ok = document != nullptr && change(document, &said);
    reply->Finish(ok, said);
  });
}

CommandOutcome Host::Picture(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    std::string text;
    if (document == nullptr || !DescribeShownPicture(*document, &text)) {
      reply->Finish(false, "the page shows no picture of a gallery");
      return;
    }
    std::vector<ToolbarItem> items = window.Items();
    std::string ignored;
    // The Info box is an extra: when no combo box is found, the picture is still reported and the
    // lookup's error is dropped.
    if (const ToolbarItem* info = FindToolbarItem(items, "combo", &ignored)) {
      for (const std::string& entry : info->entries) text += "\n  " + entry;
    }
    reply->Finish(true, text);
  });
}

CommandOutcome Host::Select(const Words& words) {
  // Only the two-word form clears the selection; "select none b" is read as two element IDs.
  bool none = words.size() == 2 && EqualsIgnoringAsciiCase(words[1], "none");
  // The text form wins over the ID form when both fit: "select text intro" looks for the word
  // intro, not for the elements text and intro.
  bool text = words.size() >= 3 && EqualsIgnoringAsciiCase(words[1], "text");
  if (!none && !text && words.size() != 3) {
    return Print(false, "select ID ID, select text WORDS or select none");
  }
  return OnWindow([words, none, text](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    if (document == nullptr) {
      reply->Finish(false, "no page is shown");
      return;
    }
    if (none) {
      document->ClearSelection();
      reply->Finish(true, "Nothing is selected");
      return;
    }
    std::string selected;
    std::string error;
    // Words from the third on are joined, so the text to find may hold blanks without quotes.
    bool ok = text ? SelectWords(document, JoinWords(words, 2), &selected, &error)
                   : SelectBetweenElements(document, words[1], words[2], &selected, &error);
    reply->Finish(ok, ok ? "Selected " + QuoteWord(selected) : error);
  });
}

CommandOutcome Host::Click(const Words& words) {
  // A single word is required, so a caption with blanks must be quoted here, while choose and type
  // accept more words for their last part.
  if (words.size() != 2) return Print(false, "click ITEM (quote a caption with blanks)");
  std::string name = words[1];
  return OnWindow([name](BrowserWindow& window, Reply reply) {
    std::vector<ToolbarItem> items = window.Items();
    std::string error;
    const ToolbarItem* item = UsableItem(items, name, &error);
    // An item with a control of its own is an edit field or a combo box rather than a button.
    // Clearing `item` sends this case and the separator's to the common failure below, with
    // `error` already set.
    if (item != nullptr && item->control != nullptr) {
      error = ItemLabel(*item) + " is no button (use choose or type)";
      item = nullptr;
    }
    if (item != nullptr && item->kind == ToolbarItemKind::kSeparator) {
      error = ItemLabel(*item) + " is a separator";
      item = nullptr;
    }
    // A null item stops the test before it is dereferenced, and the message then tells a refused
    // item from a click that failed.
    if (item == nullptr || !ClickToolbarButton(item->toolbar, item->command)) {
      reply->Finish(false, item == nullptr ? error : ItemLabel(*item) + " cannot be clicked");
      return;
    }
    // A click may only post its WM_COMMAND, so the reply waits for that work; a command that
    // follows then sees its effect.
    FinishAfterPosted(window, reply, true, "Clicked " + ItemLabel(*item));
  });
}

CommandOutcome Host::Menu(const Words& words) {
  // The entry must be a single word, so a path such as "Sub > Entry" has to be quoted.
  if (words.size() != 2 && words.size() != 3) return Print(false, "menu ITEM [ENTRY]");
  std::string name = words[1];
  std::string entry = words.size() == 3 ? words[2] : "";
  return OnWindow([name, entry](BrowserWindow& window, Reply reply) {
    std::vector<ToolbarItem> items = window.Items();
    std::string error;
    const ToolbarItem* item =
        UsableItemOfKind(items, name, ToolbarItemKind::kMenu, "drop-down menu", &error);
    if (item == nullptr) {
      reply->Finish(false, error);
      return;
    }
    HostMenuChooser::Expectation expectation;
    expectation.path = entry;
    // Set before the press because the menu opens and is answered while PressToolbarDropDown runs.
    // The chooser works on this local variable, so it must be told to forget it before the
    // function returns.
    HostMenuChooser::Expect(&expectation);
    PressToolbarDropDown(item->toolbar, item->command);
    HostMenuChooser::Expect(nullptr);
    // The fields were filled in during the press. They separate four results: no menu, a listing
    // because no entry was asked for, an entry that was not found, and a choice made.
    if (!expectation.shown) {
      reply->Finish(false, ItemLabel(*item) + " opened no menu");
    } else if (entry.empty()) {
      reply->Finish(true, "The menu of " + ItemLabel(*item) + ":\n" + expectation.menu);
    } else if (expectation.chosen == 0) {
      // The menu's content is added to the error, so the user can see what could have been chosen.
      reply->Finish(false, expectation.error + "; it holds:\n" + expectation.menu);
    } else {
      // Only a real choice can have posted a command, so only this branch waits for posted work.
      FinishAfterPosted(window, reply, true,
                        "Chose " + QuoteWord(entry) + " in the menu of " + ItemLabel(*item));
    }
  });
}

CommandOutcome Host::Choose(const Words& words) {
  if (words.size() < 3) return Print(false, "choose ITEM ENTRY");
  std::string name = words[1];
  // Joined, so that an entry with blanks can be given without quotes.
  std::string wanted = JoinWords(words, 2);
  return OnWindow([name, wanted](BrowserWindow& window, Reply reply) {
    std::vector<ToolbarItem> items = window.Items();
    std::string error;
    const ToolbarItem* item =
        UsableItemOfKind(items, name, ToolbarItemKind::kComboBox, "combo box", &error);
    if (item == nullptr) {
      reply->Finish(false, error);
      return;
    }
    // A negative index covers both no match and several, hence the wording "no single entry" and
    // the list of entries in the message.
    int index = FindEntry(item->entries, wanted);
    if (index < 0) {
      std::string entries;
      for (const std::string& entry : item->entries) entries += "\n  " + QuoteWord(entry);
      reply->Finish(false, ItemLabel(*item) + " has no single entry " + QuoteWord(wanted) +
                               "; its entries:" + (entries.empty() ? " none" : entries));
      return;
    }
    if (!ChooseComboEntry(item->control, index)) {
      reply->Finish(false, ItemLabel(*item) + " takes no choice");
      return;
    }
    // The text is taken from the items read before the choice, so it names the full entry even
    // when the user gave a number or just its beginning.
    FinishAfterPosted(window, reply, true,
                      "Chose " + QuoteWord(item->entries[static_cast<size_t>(index)]) + " in " +
                          ItemLabel(*item));
  });
}

CommandOutcome Host::Type(const Words& words) {
  if (words.size() < 3) return Print(false, "type ITEM TEXT");
  std::string name = words[1];
  std::string text = JoinWords(words, 2);
  return OnWindow([name, text](BrowserWindow& window, Reply reply) {
    std::vector<ToolbarItem> items = window.Items();
    std::string error;
    const ToolbarItem* item = UsableItem(items, name, &error);
    // Stays null unless there is somewhere to type: an edit item is its own field, while a combo
    // box is typed into through its child window of class Edit. A combo box without that child
    // takes no typing.
    HWND field = nullptr;
    if (item != nullptr) {
      if (item->kind == ToolbarItemKind::kEdit) field = item->control;
      if (item->kind == ToolbarItemKind::kComboBox) {
        field = FindWindowExA(item->control, nullptr, "Edit", nullptr);
      }
      if (field == nullptr) error = ItemLabel(*item) + " takes no typing";
    }
    // Either the item gave no field, and `error` says why, or the field itself refused the text.
    if (field == nullptr || !TypeIntoEdit(field, text)) {
      reply->Finish(false, field == nullptr ? error : ItemLabel(*item) + " takes no typing");
      return;
    }
    FinishAfterPosted(window, reply, true,
                      "Typed " + QuoteWord(text) + " into " + ItemLabel(*item));
  });
}

CommandOutcome Host::Key(const Words& words) {
  if (words.size() < 2) return Print(false, "key KEY... (Enter, Right, Ctrl+Shift+F, ...)");
  std::vector<KeyStroke> strokes;
  std::string names;
  // All the words are parsed before a key is pressed, so a mistake in the last one leaves the
  // window untouched.
  for (size_t i = 1; i < words.size(); ++i) {
    KeyStroke stroke;
    std::string error;
    if (!ParseKeyStroke(words[i], &stroke, &error)) return Print(false, error);
    strokes.push_back(stroke);
    // The report uses the parsed strokes' names, so it shows how each word was understood.
    names += (names.empty() ? "" : " ") + KeyStrokeName(stroke);
  }
  return OnWindow([strokes, names](BrowserWindow& window, Reply reply) {
    // PressKeys calls back when it is through, and that finishes the reply; there is no separate
    // wait for posted work here.
    window.PressKeys(strokes, [reply, names] { reply->Finish(true, "Pressed " + names); });
  });
}

CommandOutcome Host::Focus(const Words& words) {
  if (words.size() != 2) return Print(false, "focus document or focus ITEM");
  std::string name = words[1];
  return OnWindow([name](BrowserWindow& window, Reply reply) {
    // Looked at before the toolbar, so an item named "document" has to be reached by its number or
    // its command id.
    if (EqualsIgnoringAsciiCase(name, "document")) {
      SetFocus(window.browser()->DocumentWindow());
      FinishAfterPosted(window, reply, true, "The focus is on the page");
      return;
    }
    std::vector<ToolbarItem> items = window.Items();
    std::string error;
    const ToolbarItem* item = UsableItem(items, name, &error);
    if (item == nullptr) {
      reply->Finish(false, error);
      return;
    }
    // A plain button has no window of its own, so its toolbar gets the focus. In an editable combo
    // box the inner edit field gets it, since that is where keys are typed.
    HWND target = item->control != nullptr ? item->control : item->toolbar;
    if (item->kind == ToolbarItemKind::kComboBox) {
      if (HWND edit = FindWindowExA(item->control, nullptr, "Edit", nullptr)) target = edit;
    }
    SetFocus(target);
    FinishAfterPosted(window, reply, true, "The focus is on " + ItemLabel(*item));
  });
}

// Runs on the command thread instead of through OnWindow: the window's thread may be held in the
// dialog that this answers, and OnWindow would replace pending_, the command still waiting on it.
CommandOutcome Host::Answer(const Words& words) {
  if (words.size() < 2) return Print(false, "answer what? (yes, no, ok, cancel, file PATH, ...)");
  Words answer(words.begin() + 1, words.end());
  if (!dialogs_.Waiting()) {
    // With no dialog up, the answer is kept for the next one, so a script can answer before the
    // command that opens the dialog.
    dialogs_.Queue(answer);
    return Print(true, "The next dialog gets the answer " + JoinWords(answer, 0));
  }
  std::string feedback;
  if (!dialogs_.Answer(answer, &feedback)) return Print(false, feedback);
  output_.Print("Answered " + JoinWords(answer, 0));
  // Resumes the wait for the command that opened the dialog, so its result is printed now, or
  // kDialogWaiting comes back if it opens another one. With nothing pending, the dialog belonged
  // to no command.
  return pending_ ? Await() : CommandOutcome::kDone;
}

// Serves wait and watch. `until` is the index at which that word is expected: 2 in "wait 500 until
// X", where words[1] is a number, and 1 in "wait until X".
CommandOutcome Host::Wait(const Words& words) {
  DWORD timeout = kWaitTimeoutMs;
  size_t until = 1;
  if (words.size() >= 2 && ParseNumber(words[1], &timeout)) until = 2;
  // Only wait has the plain form; "watch 500" goes on to the usage text below.
  if (words.size() == 2 && until == 2 && AsciiLowercase(words[0]) == "wait") {
    // A plain pause; with no window it passes on this thread.
    if (CurrentWindow() == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      return CommandOutcome::kDone;
    }
    return OnWindow([timeout](BrowserWindow& window, Reply reply) {
      // Without a test the pause runs its full time, and its end is a success whatever the flag
      // says. The wait happens inside the window's loop, so the window keeps working meanwhile.
      window.WaitUntil(nullptr, timeout, [reply](bool) { reply->Finish(true, ""); });
    });
  }
  if (words.size() <= until || !EqualsIgnoringAsciiCase(words[until], "until")) {
    return Print(false, "wait MS, or wait [MS] until CONDITION (watch [MS] until CONDITION)");
  }
  // Only what follows "until" makes up the condition.
  Words condition(words.begin() + static_cast<std::ptrdiff_t>(until) + 1, words.end());
  WaitTest test;
  std::string error;
  // Built before anything is posted, so a mistake in the condition is reported at once and not
  // after a wait.
  if (!conditions_.Make(condition, &test, &error)) return Print(false, error);
  if (AsciiLowercase(words[0]) == "watch") {
    // The Status box is printed whenever it reads anew while the wait lasts.
    auto last = std::make_shared<std::optional<std::string>>();
    HostOutput* output = &output_;
    // The status is read before the real test runs, so the change that ends the wait is printed
    // too. `last` is shared because the test is copied along the way, and its copies must agree on
    // what was printed last.
    test = [test, last, output](WindowState& window) {
      std::vector<ToolbarItem> items = window.Items();
      const ToolbarItem* status = FindStatusBox(items);
      // `last` starts without a value, which differs from each string, so the first reading is
      // printed even when the box is empty.
      if (status != nullptr && *last != status->text) {
        *last = status->text;
        output->Print("Status: \"" + status->text + "\"");
      }
      return test(window);
    };
  }
  std::string shown = JoinWords(condition, 0);
  return OnWindow([test, timeout, shown](BrowserWindow& window, Reply reply) {
    // A condition that comes true prints nothing; only running out of time is reported, with the
    // condition as the user wrote it.
    window.WaitUntil(test, timeout, [reply, timeout, shown](bool held) {
      if (held) {
        reply->Finish(true, "");
      } else {
        reply->Finish(false, "still not " + shown + " after " + std::to_string(timeout) + " ms");
      }
    });
  });
}

CommandOutcome Host::Toolbar(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    if (window.bands().empty()) {
      reply->Finish(true, "No band is shown");
      return;
    }
    // One snapshot serves all the bands, so item numbers run on across them and match what ITEM
    // accepts in other commands.
    std::vector<ToolbarItem> items = window.Items();
    HWND rebar = window.browser()->RebarWindow();
    std::string text;
    int number = 0;
    for (const std::unique_ptr<HostedBand>& band : window.bands()) {
      // The rebar's index of a band changes when bands are moved, while its id stays, so the index
      // is looked up afresh each time.
      int index = static_cast<int>(SendMessageA(rebar, RB_IDTOINDEX, band->band_id(), 0));
      text += "Band " + std::to_string(++number) + " " + band->clsid() + " from " +
              band->library_path();
      // A hidden band is listed with its library but without row, width or items.
      if (!band->shown()) {
        text += ", hidden\n";
        continue;
      }
      RECT rect = {};
      SendMessageA(rebar, RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
      text += ", row " + std::to_string(RebarRow(rebar, index)) + ", " +
              std::to_string(rect.right - rect.left) + " wide\n";
      HWND band_window = band->window();
      for (const ToolbarItem& item : items) {
        // An item belongs to this band when its toolbar is the band's window or lies somewhere
        // inside it.
        if (item.toolbar == band_window || IsChild(band_window, item.toolbar)) {
          text += "  " + DescribeToolbarItem(item) + "\n";
        }
      }
    }
    reply->Finish(true, text);
  });
}

CommandOutcome Host::Status(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    std::vector<ToolbarItem> items = window.Items();
    const ToolbarItem* status = FindStatusBox(items);
    if (status == nullptr) {
      reply->Finish(false, "no band shows a Status box");
      return;
    }
    reply->Finish(true, "Status: \"" + status->text + "\"");
  });
}

CommandOutcome Host::Page(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    // The null check guards both arguments, since PageHtml needs a document to read.
    reply->Finish(document != nullptr,
                  document != nullptr ? PageHtml(*document) : "no page is shown");
  });
}

CommandOutcome Host::Url(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    std::string location = LocationText(window);
    reply->Finish(!location.empty(), location.empty() ? "no page is shown" : "URL: " + location);
  });
}

CommandOutcome Host::Events(const Words& words) {
  return OnWindow([](BrowserWindow& window, Reply reply) {
    std::string text;
    // Taking the lines marks them as read, so the next call starts after them. Each window has its
    // own log, so this leaves the other windows' events alone.
    for (const std::string& line : window.events().TakeNew()) text += line + "\n";
    reply->Finish(true, text.empty() ? "No new events" : text);
  });
}

CommandOutcome Host::Save(const Words& words) {
  if (words.size() != 2) return Print(false, "save FILE");
  // Made absolute before posting, so the report shows the full path of the file written.
  std::string path = AbsolutePath(words[1]);
  return OnWindow([path](BrowserWindow& window, Reply reply) {
    html::Document* document = ShownDocument(window);
    std::string error = "no page is shown";
    if (document == nullptr || !SavePage(*document, path, &error)) {
      reply->Finish(false, error);
      return;
    }
    reply->Finish(true, "Saved the page to " + path);
  });
}

CommandOutcome Host::Registry(const Words& words) {
  // Without a key both roots are dumped whole, the current user's first.
  if (words.size() == 1) {
    return Print(true, DumpRegistry(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "") +
                           DumpRegistry(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", ""));
  }
  HKEY root;
  std::string root_name;
  std::string path;
  // Joined, because registry keys may contain blanks.
  std::string key = JoinWords(words, 1);
  // Splits the text into a root and the path below it; without a known root there is nowhere to
  // start.
  if (!ParseRegistryPath(key, &root, &root_name, &path)) {
    return Print(false, "\"" + key + "\" starts with no root key (HKCU, HKLM, HKCR)");
  }
  return Print(true, DumpRegistry(root, root_name, path));
}

CommandOutcome Host::Register(const Words& words) {
  // Both verbs do the same steps up to the call into the library; this decides which of the two
  // calls is made and how the messages read.
  bool add = AsciiLowercase(words[0]) == "register";
  if (words.size() != 2) return Print(false, std::string(add ? "" : "un") + "register LIBRARY");
  std::string resolved;
  std::string error;
  if (!ResolveLibraryPath(words[1], false, &resolved, &error)) return Print(false, error);
  std::shared_ptr<BandLibrary> library = libraries_.Load(resolved, &error);
  if (library == nullptr) return Print(false, error);
  // The library's registration may switch its band on through a hidden
  // browser of this thread (browser_factory.h).
  HRESULT result = add ? library->RegisterServer() : library->UnregisterServer();
  // The library was needed only for the call above; giving up this share keeps the command from
  // holding it any longer.
  library.reset();
  std::string text = std::string(add ? "DllRegisterServer" : "DllUnregisterServer") + " of " +
                     resolved + " answers " + HresultName(result);
  if (add) {
    for (const RegisteredBand& band : RegisteredBands()) {
      // Bands are matched by the resolved path, so those of other libraries are left out even when
      // they were registered earlier.
      if (band.library != resolved) continue;
      text += "\n  band " + band.clsid + (band.name.empty() ? "" : " " + QuoteWord(band.name)) +
              (band.shown ? ", shown" : ", not shown");
    }
  }
  // Other success codes than S_OK count as success as well, and the text names the exact result.
  return Print(SUCCEEDED(result), text);
}

CommandOutcome Host::Window(const Words& words) {
  // The count is limited to three words, so an address with blanks must be quoted; an empty
  // address opens the home page.
  if (words.size() >= 2 && EqualsIgnoringAsciiCase(words[1], "new") && words.size() <= 3) {
    return OpenWindow(words.size() == 3 ? words[2] : "");
  }
  DWORD number = 0;
  if (words.size() == 2 && ParseNumber(words[1], &number)) {
    CurrentWindow();  // forgets windows that ended
    for (const std::unique_ptr<BrowserWindow>& window : windows_) {
      if (window->number() == static_cast<int>(number)) {
        // current_ only points at a window that windows_ owns, so it must come from the list after
        // the ended ones are gone.
        current_ = window.get();
        return Print(true, "Window " + words[1] + " is the current one");
      }
    }
    return Print(false, "there is no window " + words[1]);
  }
  return Print(false, "window new [URL], or window N");
}

CommandOutcome Host::Windows(const Words& words) {
  // Called for its side effect: windows that ended are reported and dropped, so none of them is
  // asked below.
  CurrentWindow();
  if (windows_.empty()) return Print(true, "No window is open");
  std::string text;
  for (const std::unique_ptr<BrowserWindow>& window : windows_) {
    // Reading the address opens no dialog, so a plain wait will do.
    auto location = std::make_shared<std::promise<std::string>>();
    std::future<std::string> shown = location->get_future();
    // A closed window must meet the promise too, since shown.get() below would otherwise block
    // forever. The promise cannot be copied, so the posted function shares it through a pointer.
    window->Post([location](BrowserWindow* on) {
      location->set_value(on != nullptr ? LocationText(*on) : "closed");
    });
    // Waits for this window's answer before the next window is asked, which keeps the list in the
    // order of opening.
    text += "Window " + std::to_string(window->number()) +
            (window.get() == current_ ? " (current)" : "") + ": " + shown.get() + "\n";
  }
  return Print(true, text);
}

CommandOutcome Host::Close(const Words& words) {
  // Must come before current_ is read, which might otherwise name a window that has already ended.
  CurrentWindow();
  BrowserWindow* window = current_;
  DWORD number = 0;
  if (words.size() == 2) {
    // Cleared so that a word that is no number and a number no window has end in the same message,
    // instead of closing the current window.
    window = nullptr;
    if (ParseNumber(words[1], &number)) {
      for (const std::unique_ptr<BrowserWindow>& open : windows_) {
        if (open->number() == static_cast<int>(number)) window = open.get();
      }
    }
    if (window == nullptr) return Print(false, "there is no window " + words[1]);
  } else if (words.size() > 2) {
    return Print(false, "close [N]");
  }
  if (window == nullptr) return Print(false, "No window is open");
  CloseWindow(window);
  // One pass without patience: libraries that cannot be unloaded yet are reported, and the user
  // gets the prompt back without the wait that quitting allows.
  ReportUnloads(false);
  return CommandOutcome::kDone;
}
