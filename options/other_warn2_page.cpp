// The pop-up and sound page of the conditional and server alerts (see other_warn2_page.h).
#include <windows.h>

#include "options/other_warn2_page.h"

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"
#include "alerts/radar.h"
#include "base/text_helpers.h"
#include "options/alert_page_controls.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

namespace {

// Shared by OnInitDialog and OnOK, so that the settings are read from the section they were saved
// in.
const char* const kSection = "WARNOPT";

}  // namespace

// The range entry sends the clicks of every id from IDC_APAGE_SOUND_NONE through
// IDC_APAGE_SOUND_FILE to OnSoundOption, so the sound options' resource ids must stay consecutive.
FW_BEGIN_MESSAGE_MAP(COtherWarn2Page, CPropertyPage)
    FW_ON_CONTROL_RANGE(BN_CLICKED, IDC_APAGE_SOUND_NONE, IDC_APAGE_SOUND_FILE, OnSoundOption)
    FW_ON_BN_CLICKED(IDC_APAGE_SOUND_BROWSE, OnBrowse)
    FW_ON_BN_CLICKED(IDC_APAGE_SOUND_TEST, OnTest)
FW_END_MESSAGE_MAP()

COtherWarn2Page::COtherWarn2Page(IAlertPagesHost& host, Mode mode)
    : CPropertyPage(IDD_APAGE_OTHER2, "其它设置"), m_host(host), m_mode(mode)
{}

// Both the load in OnInitDialog and the save in OnOK take the path from here. It is built anew
// from the host's user folder at each call.
std::string COtherWarn2Page::ServerOptionsPath() const
{
    return WithBackslash(m_host.UserFolder(), "\\/") + "srvwarn.dat";
}

BOOL COtherWarn2Page::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_mode == SERVER_MODE) {
        const CIniDocument options = CIniDocument::FromFile(ServerOptionsPath());
        // The last arguments are the values shown when a key is absent: pop-up on, sound mode 0
        // and no sound file.
        const int popup = options.GetInt(kSection, "Popup", 1);
        const int beep = options.GetInt(kSection, "BeepFlag", 0);
        const std::string wave = options.GetString(kSection, "WavFile", "", 260);
        CheckBox(m_hWnd, IDC_APAGE_POPUP, popup != 0);
        SetSoundControls(m_hWnd, beep, wave.c_str());
    } else {
        // The settings are a named copy of the host's record. Changing them has no effect until
        // OnOK converts them back and assigns them.
        const CondAlertSettings s = NamedCondAlertSettings(m_host.Columns().condOptions);
        CheckBox(m_hWnd, IDC_APAGE_POPUP, s.popup != 0);
        SetSoundControls(m_hWnd, s.soundMode, s.soundFile);
    }
    return TRUE;
}

void COtherWarn2Page::OnSoundOption(UINT) { EnableSoundFileControls(m_hWnd); }

void COtherWarn2Page::OnBrowse() { BrowseSoundFile(m_host, this); }

void COtherWarn2Page::OnTest() { TestSoundFile(m_host, this); }

void COtherWarn2Page::OnOK()
{
    // Without a window there are no controls to read, so the stored settings are left as they are.
    if (m_hWnd) {
        const int popup = IsChecked(m_hWnd, IDC_APAGE_POPUP) ? 1 : 0;
        const int sound = SoundModeOf(m_hWnd);
        const std::string wave = SoundPathOf(m_hWnd);
        if (m_mode == SERVER_MODE) {
            const std::string path = ServerOptionsPath();
            // Starts from the file's present contents instead of an empty document, since only
            // three keys are set here.
            CIniDocument options = CIniDocument::FromFile(path);
            options.SetInt(kSection, "Popup", popup);
            options.SetInt(kSection, "BeepFlag", sound);
            options.SetString(kSection, "WavFile", wave.substr(0, 259));
            options.Save(path);
        } else {
            // Starts from the stored record, so that fields this page does not show keep their
            // values.
            CondAlertSettings s = NamedCondAlertSettings(m_host.Columns().condOptions);
            s.popup = popup;
            s.soundMode = sound;
            std::memset(s.soundFile, 0, sizeof s.soundFile);
            // Stores at most 78 characters of the path, and the memset before it leaves no remains
            // of a longer earlier path behind the terminator.
            std::snprintf(s.soundFile, sizeof s.soundFile, "%.78s", wave.c_str());
            m_host.Columns().condOptions = RecordAs<CondAlertOptions>(s);
        }
    }
    CPropertyPage::OnOK();
}
