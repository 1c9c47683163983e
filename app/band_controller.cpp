/*
 * Builds the band's working objects once, keeps them in step with the browser, and takes them
 * apart again. Initialize creates the objects in the order they depend on each other and applies
 * the saved settings; after that, navigation events set in_view_ from the address and refresh the
 * commands. The end of a job crosses from the worker thread through tasks_ before it touches any
 * state. Detach stops the running work before it leaves the manager and the engine, and the
 * destructor frees the objects only after that.
 */
#include "app/band_controller.h"

#include <utility>

#include "app/band_options.h"
#include "app/download_status_listener.h"
#include "app/product_commands.h"
#include "app/toolbar_settings.h"
#include "app/ui_task_queue.h"
#include "app/viewer_message.h"
#include "downloads/download_engine.h"
#include "downloads/download_manager.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture.h"
#include "galleries/picture_navigator.h"
#include "galleries/picture_viewer.h"
#include "platform/dialogs/html_dialog.h"
#include "platform/urlmon/url_moniker.h"
#include "platform/win/message_pump.h"
#include "support/registry_helpers.h"
#include "support/resource_url.h"
#include "toolband/module_path.h"
#include "toolband/tool_band_uninstall_command.h"

namespace {

constexpr char kFitToWindow[] = "FitToWindow";
constexpr char kMessageId[] = "MessageId";
constexpr char kViewPage[] = "view.htm";

bool StartsWithRes(const std::string& url) { return url.rfind("res:", 0) == 0; }

}  // namespace

CBandController::CBandController(CToolBandDeskBand* band) { SetBand(band); }

// The order matters. Detach first ends the jobs that use these objects; the status listener then
// goes before the task queue it was given, and the navigator before the collection it points to.
CBandController::~CBandController() {
  Detach();
  status_listener_.reset();
  viewer_.reset();
  navigator_.reset();
  collection_.reset();
  options_.reset();
  tasks_.reset();
  if (frame_hook_installed_) CFrameActivationHook::Remove(this);
  // Gives back the one reference taken in Initialize; the settings live on if someone else holds
  // them.
  if (settings_ != nullptr) settings_->Release();
}

const std::string& CBandController::ModulePath() const { return ::GetModulePath(); }

std::string CBandController::GetLayoutUrl() {
  return "res://" + ModulePath() + "/ToolBandLayout.xml";
}

void CBandController::GetLayoutRegistryLocation(HKEY* root, const char** key_path,
                                                const char** value_name) {
  *root = HKEY_CURRENT_USER;
  *key_path = kProductKey;
  *value_name = "DisabledCommands";
}

const char* CBandController::GetClsidString() { return kBandClsid; }

void CBandController::Initialize() {
  // A band given a site again keeps what its first initialisation made.
  if (initialized_) return;
  // Set at the start, because UpdateCommands further down returns without doing anything while
  // this is false.
  initialized_ = true;
  tasks_ = std::make_unique<CUiTaskQueue>();

  frame_hook_installed_ = CFrameActivationHook::Install(this);
  RegisterOptions();

  collection_ = std::make_unique<CGalleryCollection>();
  navigator_.reset(CreatePictureNavigator());
  // The navigator receives a plain pointer, so the collection has to outlive it.
  navigator_->SetCollection(collection_.get());
  viewer_ = CreatePictureViewer();
  viewer_->SetModulePath(ModulePath().c_str());

  AddRefDownloadEngine();
  // Remembers that the engine reference is held, so that Detach releases it exactly once.
  engine_referenced_ = true;
  manager_ = CreateDownloadManager();
  manager_->AddListener(this);

  // The commands must exist before the zoom button is checked and before UpdateCommands sets their
  // states.
  CreateCommands();

  settings_ = new CToolbarSettings;
  settings_->AddRef();

  // Any value other than 0 counts as fit. The viewer and the zoom button are set from the same
  // value so that they agree.
  bool fit = GetRegDword(HKEY_CURRENT_USER, kProductKey, kFitToWindow) != 0;
  viewer_->SetFitToWindow(fit);
  if (commands_.zoom != nullptr) commands_.zoom->SetChecked(fit ? TRUE : FALSE);

  // The stored id selects the message for this band, and the id that follows is written back, so
  // the next initialisation continues from there.
  ViewerMessageChoice message = ChooseViewerMessage(
      static_cast<int32_t>(GetRegDword(HKEY_CURRENT_USER, kProductKey, kMessageId)));
  viewer_->SetMessageHtml(message.html);
  SetRegDword(HKEY_CURRENT_USER, kProductKey, kMessageId, static_cast<DWORD>(message.next_id));

  // The status listener does not exist yet at this point; ResetStatus tests for that in case the
  // options call it.
  ApplyOptions();
  UpdateCommands(true);

  // The listener gets the task queue for its work from a job's thread, and `this` as the context
  // that OnStatusText casts back.
  status_listener_ = std::make_unique<CDownloadStatusListener>(&OnStatusText, this, tasks_.get());
  manager_->AddListener(status_listener_.get());
  status_listener_->Reset(false);

  AttachDownloadManager(manager_);
}

// The typed pointer is taken before the move, since the unique_ptr is empty afterwards. It does
// not own the command, and a refused command is answered as null so that no caller keeps a pointer
// to it.
template <class Command>
Command* CBandController::Register(std::unique_ptr<Command> command) {
  Command* typed = command.get();
  return AddCommand(std::move(command)) ? typed : nullptr;
}

void CBandController::CreateCommands() {
  Commands& c = commands_;
  c.home = Register(std::make_unique<CHomeCommand>(this));
  c.help = Register(std::make_unique<CHelpCommand>(this));
  c.options = Register(std::make_unique<COptionsCommand>(this));
  // The result is not kept, because the controller has no further dealings with this command.
  Register(std::make_unique<CToolBandUninstallCommand>(kUninstallKey));
  c.about = Register(std::make_unique<CAboutCommand>(this));
  c.previous_picture = Register(std::make_unique<CPreviousPictureCommand>(this));
  c.next_picture = Register(std::make_unique<CNextPictureCommand>(this));
  c.delete_picture = Register(std::make_unique<CDeletePictureCommand>(this));
  c.previous_gallery = Register(std::make_unique<CPreviousGalleryCommand>(this));
  c.next_gallery = Register(std::make_unique<CNextGalleryCommand>(this));
  c.delete_gallery = Register(std::make_unique<CDeleteGalleryCommand>(this));
  c.zoom = Register(std::make_unique<CZoomCommand>(this));
  c.info = Register(std::make_unique<CInfoCommand>(this));
  c.go = Register(std::make_unique<CGoCommand>(this));
  c.status = Register(std::make_unique<CStatusCommand>(this));
  c.play = Register(std::make_unique<CPlayCommand>(this));
}

void CBandController::Detach() {
  if (detached_) return;
  // Set before the stop, which dispatches messages: a browser event or a second Detach arriving
  // during the wait then returns at once.
  detached_ = true;
  if (initialized_) {
    StopSlideshow();
    RemoveKeyboardHook();
    StopDownload(true);
    // The stop waited for the end of every job, even past a WM_QUIT, so no
    // job still stores into the collection or reports to the listeners
    // leaving here.
    if (manager_ != nullptr) {
      manager_->RemoveListener(status_listener_.get());
      if (manager_->IsRunning()) status_listener_->ShowStopping();
      manager_->RemoveListener(this);
      if (!manager_->IsRunning()) DetachDownloadManager(manager_);
      // From here on StartDownload, StopDownload and OnJobFinishedHere find null and do nothing
      // with the manager.
      manager_ = nullptr;
    }
    // Nothing handed over by a job runs any more.
    tasks_->Close();
    if (engine_referenced_) {
      engine_referenced_ = false;
      ReleaseDownloadEngine();
    }
  }
  // Comes last because the steps above still use the browser and the frame window, and runs even
  // when Initialize never did.
  CToolBandHost::Detach();
}

// COM guarantees a single IUnknown pointer per object, while pointers to its other interfaces may
// differ. Both sides are therefore queried for IUnknown before they are compared. A null or a
// failed query counts as not the own browser.
bool CBandController::IsOwnBrowser(IDispatch* browser) {
  IWebBrowser2* own = GetBrowser();
  if (browser == nullptr || own == nullptr) return false;
  ComPtr<IUnknown> theirs, ours;
  if (FAILED(browser->QueryInterface(IID_IUnknown, theirs.ReceiveVoid())) ||
      FAILED(own->QueryInterface(IID_IUnknown, ours.ReceiveVoid()))) {
    return false;
  }
  return theirs.get() == ours.get();
}

bool CBandController::OnBeforeNavigate(IDispatch* browser, const std::string& url) {
  if (!initialized_ || detached_) return false;
  bool was_in_view = in_view_;
  PlaceBandOnFirstRun();
  // A frame of the page navigates: the page itself stays.
  if (!IsOwnBrowser(browser)) return false;
  // Updated before any PlayToggle below, so the play state is judged by the page being opened. The
  // old value in was_in_view tells leaving the view page from moving between other pages.
  in_view_ = IsResourceUrl(ModulePath(), kViewPage, url);
  if (!was_in_view && !in_view_) {
    // The one case that cancels the navigation: a res: address which the options have handled
    // themselves.
    if (StartsWithRes(url) && OnResNavigation(url)) return true;
    if (slideshow_running_) PlayToggle();
    return false;
  }
  UpdateInfo();
  // Into the view page, or the view page again.
  if (in_view_) return false;
  // Leaving the view page.
  if (slideshow_running_) PlayToggle();
  SetStatusText("");
  UpdateCommands(true);
  UpdateInfo();
  return false;
}

void CBandController::OnDocumentComplete(IDispatch* browser) {
  if (!initialized_ || detached_ || !IsOwnBrowser(browser)) return;
  bool was_on_resource_page = on_resource_page_;
  BSTR url;
  if (FAILED(GetBrowser()->get_LocationURL(&url))) return;
  // With no pictures known, a pending frame activation is used now, since reading the galleries
  // again may find some. The commands are refreshed just when it did.
  if (!collection_->HasPictures()) {
    ConsumeFrameActivation();
    if (collection_->HasPictures()) UpdateCommands(true);
  }
  on_resource_page_ = StartsWithRes(url);
  if (!on_resource_page_) {
    // One refresh when a resource page gives way to an ordinary one; moving on between ordinary
    // pages needs none.
    if (was_on_resource_page) UpdateCommands(true);
    return;
  }
  // Back on the view page (the user went Back to it): it shows the current
  // picture again.
  CPicture* picture = navigator_->GetCurrentPicture();
  // Two tests prevent repeated work: a count other than 0 means ShowCurrentPicture is already
  // running, and IsPictureShown means the page already has the picture.
  if (IsResourceUrl(ModulePath(), kViewPage, url) && showing_picture_ == 0 && picture != nullptr &&
      !viewer_->IsPictureShown(GetBrowser(), picture)) {
    ShowCurrentPicture();
  }
  UpdateCommands(true);
}

// Runs on the worker thread, so it touches nothing but the queue. The job pointer is not passed
// on, and the later call asks the manager instead.
void CBandController::OnJobFinished(CDownloadJob*) {
  tasks_->Post([this] { OnJobFinishedHere(); });
}

void CBandController::OnJobFinishedHere() {
  // The task runs some time after the job ended. The manager may be gone by then, or another job
  // may be running, whose own end will do this work.
  if (manager_ == nullptr || manager_->IsRunning()) return;
  downloading_ = false;
  CGallery* gallery = navigator_->GetCurrentGallery();
  // A download that stored nothing leaves an empty gallery selected; dropping it keeps the
  // navigator from standing on it.
  if (gallery != nullptr && gallery->IsEmpty()) navigator_->SelectGallery(nullptr);
  // A gallery folder chosen while the download ran is taken now.
  ApplyGalleryLocation(options_.get(), this);
  UpdateCommands(true);
  UpdateStatus();
}

void CBandController::SetStatusText(const char* text) {
  if (commands_.status != nullptr) commands_.status->SetCaption(text);
}

// Static so that it can be passed as a plain function pointer; the context is the controller given
// in Initialize.
void CBandController::OnStatusText(const char* text, void* context) {
  static_cast<CBandController*>(context)->SetStatusText(text);
}

void CBandController::ResetStatus() {
  if (status_listener_ != nullptr) status_listener_->Reset(false);
}

IGalleryCollection* CBandController::GetCollection() { return collection_.get(); }

void CBandController::SelectNoGallery() {
  if (navigator_ != nullptr) navigator_->SelectGallery(nullptr);
}

void CBandController::SetKeyboardHook(bool installed) {
  if (installed) {
    InstallKeyboardHook();
  } else {
    RemoveKeyboardHook();
  }
}

// The leading :: reaches the free function; the bare name would find this member instead. The same
// holds for the option methods below.
void CBandController::RegisterOptions() { options_ = ::RegisterOptions(ModulePath()); }

void CBandController::ApplyOptions() { ::ApplyOptions(options_.get(), this); }

void CBandController::ShowOptions() { ::ShowOptions(options_.get(), this); }

bool CBandController::OnResNavigation(const std::string& url) {
  return ::OnResNavigation(options_.get(), this, ModulePath(), url);
}

void CBandController::ShowAboutDialog() {
  std::string url = "res://" + ModulePath() + "/about.htm";
  ComPtr<IMoniker> moniker;
  // Without a moniker there is no page to show, and the command ends silently.
  if (FAILED(CreateURLMoniker(nullptr, url.c_str(), moniker.Receive()))) return;
  ShowHTMLDialog(GetFrameWindow(), moniker.get(), nullptr,
                 "dialogHeight:200px;dialogWidth:338px;status=no;help=off", nullptr);
}
