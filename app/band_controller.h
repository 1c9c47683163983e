#ifndef SNAPVINE_APP_BAND_CONTROLLER_H_
#define SNAPVINE_APP_BAND_CONTROLLER_H_

// The product's object inside each band: the host that the framework's desk
// band carries, and the owner of everything the product adds to one browser
// window (the options engine, the gallery collection, the picture navigator,
// the picture viewer, the download manager with the Status box's listener,
// and the settings). It registers the product's commands, reacts to the
// browser's BeforeNavigate2 and DocumentComplete (passed on by the band
// class), performs the actions of the commands and the shortcuts, keeps the
// commands' enabled states in step with the situation, and tears everything
// down when the browser quits.
//
// The situation is the play state (play_state.h): what the Play button does
// next.
//
// Lifetime: Initialize runs once, when the framework builds the first
// toolbar; Detach runs once, when the browser quits or at the latest in the
// destructor, and undoes only what Initialize did. Detach does not return
// while a download job of this band still runs, so the objects the job
// stores into outlive it. Work that a job's thread hands over (the end of a
// job, the Status box's counts) goes through the controller's task queue,
// which Detach closes: nothing of it runs afterwards.
//
// Threads: the browser window's user-interface thread, except
// OnJobFinished, which a job's worker thread calls and which only posts.

#include <cstdint>
#include <memory>
#include <string>

#include "app/band_class_ids.h"
#include "app/frame_activation_hook.h"
#include "app/keyboard_hook.h"
#include "app/options.h"
#include "app/options_host.h"
#include "app/play_state.h"
#include "app/slideshow_timer.h"
#include "downloads/download_listener.h"
#include "platform/com/com.h"
#include "toolband/tool_band_host.h"

class CAboutCommand;
class CDeleteGalleryCommand;
class CDeletePictureCommand;
class CDownloadManager;
class CDownloadStatusListener;
class CGalleryCollection;
class CGoCommand;
class CHelpCommand;
class CHomeCommand;
class CInfoCommand;
class CNextGalleryCommand;
class CNextPictureCommand;
class COptionsCommand;
class CPlayCommand;
class CPreviousGalleryCommand;
class CPreviousPictureCommand;
class CStatusCommand;
class CToolbarSettings;
class CUiTaskQueue;
class CZoomCommand;
class IPictureNavigator;
class IPictureViewer;

// The product's uninstall entry, below HKEY_LOCAL_MACHINE.
inline constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Snapvine Toolbar";

class CBandController : public CToolBandHost,
                        public CDownloadListener,
                        public IOptionsHost,
                        public ISlideshowTarget,
                        public IFrameActivationTarget,
                        public IKeyboardTarget {
 public:
  // `band` is the band object that embeds the controller (not owned).
  explicit CBandController(CToolBandDeskBand* band);
  // Detach when it has not run, then the product's objects go.
  ~CBandController() override;
  CBandController(const CBandController&) = delete;
  CBandController& operator=(const CBandController&) = delete;

  // IToolBandHost / CToolBandHost.
  std::string GetLayoutUrl() override;
  void GetLayoutRegistryLocation(HKEY* root, const char** key_path,
                                 const char** value_name) override;
  const char* GetClsidString() override;
  // Installs the frame-activation hook, creates the product's objects and
  // commands, applies the options and joins the download engine. Runs once;
  // a later call changes nothing.
  void Initialize() override;
  // Stops the slideshow and the download (waiting for its end, messages
  // flowing), leaves the download manager and the engine, closes the task
  // queue, then the framework's own detach. At most once.
  void Detach() override;

  // Browser events, from the band class. `browser` is the browser the event
  // is about (the band's own, or one of its frames'): the band reacts only
  // to its own browser's, so a frame reloading inside a page changes
  // nothing. OnBeforeNavigate answers whether to cancel the navigation.
  bool OnBeforeNavigate(IDispatch* browser, const std::string& url);
  void OnDocumentComplete(IDispatch* browser);

  // CDownloadListener, on the job's worker thread: hands the end of the job
  // to the user-interface thread.
  void OnJobFinished(CDownloadJob* job) override;

  // Actions of the commands and the shortcuts.
  void PreviousPicture();
  void NextPicture();
  void DeletePicture();
  void FirstGallery();
  void PreviousGallery();
  void NextGallery();
  void LastGallery();
  void DeleteGallery();
  void SetFitToWindow(bool fit);
  void PlayToggle();
  void ShowOptions();
  void ShowAboutDialog();
  // The Info box and Go.
  void UpdateInfo() override;
  void SetInfoType(const char* text);
  void GoToInfo();

  PlayState GetPlayState() const;
  // Sends the browser to the view page when it is not there, and shows the
  // current picture on it (an empty view page without one).
  void ShowCurrentPicture();
  // A download of the browser's page (or of its selection) into its
  // gallery; false when one runs already or none could start.
  bool StartDownload();
  // Stops the band's download and waits for its end, dispatching messages;
  // true.
  bool StopDownload(bool wait);
  // Sets every product command's enabled state from the situation and the
  // Play button's face; with `focus_view` the browser's document window
  // takes the keyboard focus.
  void UpdateCommands(bool focus_view) override;
  // Disables the commands from Previous Picture to Play, while a stop waits.
  void DisableAllCommands();
  // After a browser frame window was activated: the galleries are read
  // again before the next move.
  void ConsumeFrameActivation();
  // The Status box by play state: nothing while downloading, "pos/count"
  // ("X/count" for a deleted picture) while viewing, else empty.
  void UpdateStatus();

  // The options.
  void RegisterOptions();
  void ApplyOptions();
  bool OnResNavigation(const std::string& url);

  // The slideshow (on the thread's slideshow timer).
  void StartSlideshow();
  void StopSlideshow();
  void OnSlideshowTimer() override;
  // The frame-activation hook.
  void OnCbtEvent(int code, WPARAM wparam, LPARAM lparam) override;

  // The keyboard shortcuts' hook, and the shortcut a key starts on the
  // view page.
  void InstallKeyboardHook();
  void RemoveKeyboardHook();
  void OnKeyEvent(int code, WPARAM virtual_key, LPARAM key_data) override;
  // Once per user: the band on a rebar row of its own.
  void PlaceBandOnFirstRun();

  // IOptionsHost.
  IWebBrowser2* GetBrowser() override { return CToolBandHost::GetBrowser(); }
  HWND GetFrameWindow() override { return CToolBandHost::GetFrameWindow(); }
  CToolbarSettings* GetSettings() override { return settings_; }
  IGalleryCollection* GetCollection() override;
  void SelectNoGallery() override;
  void SetKeyboardHook(bool installed) override;
  bool IsDownloadRunning() override { return downloading_; }
  void ResetStatus() override;

  // For the band's other parts and for tests; null before Initialize.
  IPictureNavigator* navigator() { return navigator_.get(); }
  CGalleryCollection* collection() { return collection_.get(); }
  IOptions* options() { return options_.get(); }
  CDownloadManager* manager() { return manager_; }
  bool in_view() const { return in_view_; }
  bool slideshow_running() const { return slideshow_running_; }
  bool initialized() const { return initialized_; }

 private:
  // The commands the controller created and registered, by their classes:
  // plug-in commands of the same names never stand in for them.
  struct Commands {
    CHomeCommand* home = nullptr;
    CHelpCommand* help = nullptr;
    COptionsCommand* options = nullptr;
    CAboutCommand* about = nullptr;
    CPreviousPictureCommand* previous_picture = nullptr;
    CNextPictureCommand* next_picture = nullptr;
    CDeletePictureCommand* delete_picture = nullptr;
    CPreviousGalleryCommand* previous_gallery = nullptr;
    CNextGalleryCommand* next_gallery = nullptr;
    CDeleteGalleryCommand* delete_gallery = nullptr;
    CZoomCommand* zoom = nullptr;
    CInfoCommand* info = nullptr;
    CGoCommand* go = nullptr;
    CStatusCommand* status = nullptr;
    CPlayCommand* play = nullptr;
  };

  // Registers `command` and answers it typed; null when refused.
  template <class Command>
  Command* Register(std::unique_ptr<Command> command);
  void CreateCommands();
  // The Status box's caption, set at once.
  void SetStatusText(const char* text);
  static void OnStatusText(const char* text, void* context);
  // The end of a job, on the user-interface thread.
  void OnJobFinishedHere();
  // Whether `browser` is the band's own browser (not one of its frames').
  bool IsOwnBrowser(IDispatch* browser);
  // After a deletion: what is left to show, else the home page.
  void ShowAfterDelete(bool deleted);
  // A gallery move: first the frame activation, then the picture shown off
  // the view page, else the move.
  void MoveGallery(bool (IPictureNavigator::*move)(bool peek));
  void StopSlideshowForAction();
  const std::string& ModulePath() const;

  std::unique_ptr<IOptions> options_;
  std::unique_ptr<CGalleryCollection> collection_;
  std::unique_ptr<IPictureNavigator> navigator_;
  std::unique_ptr<IPictureViewer> viewer_;
  CDownloadManager* manager_ = nullptr;  // not owned: it deletes itself; null after Detach
  std::unique_ptr<CDownloadStatusListener> status_listener_;
  CToolbarSettings* settings_ = nullptr;  // one reference
  std::unique_ptr<CUiTaskQueue> tasks_;
  Commands commands_;

  bool in_view_ = false;
  bool slideshow_running_ = false;
  bool on_resource_page_ = false;
  bool downloading_ = false;
  bool first_run_pending_ = true;
  // ShowCurrentPicture calls running (they nest through the waits).
  int showing_picture_ = 0;
  bool frame_activated_ = false;

  bool initialized_ = false;
  bool detached_ = false;
  bool engine_referenced_ = false;
  bool frame_hook_installed_ = false;
};

#endif  // SNAPVINE_APP_BAND_CONTROLLER_H_
