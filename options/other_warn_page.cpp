// The radar options page (see other_warn_page.h).
#include <windows.h>

#include "options/other_warn_page.h"

#include <cstdio>
#include <cstring>

#include "options/alert_page_controls.h"
#include "options/logic/alert_page_rules.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

namespace {

// The threshold edits in RadarThreshold order, and the check box that enables each (0: always enabled).
const int kThresholdEdits[RT_COUNT] = {IDC_APAGE_VOLRATIO, IDC_APAGE_RISE,   IDC_APAGE_FALL,
                                       IDC_APAGE_GIANT,    IDC_APAGE_SINGLE, IDC_APAGE_BIGSHARE};
const int kThresholdSwitches[RT_COUNT] = {IDC_APAGE_VOLRATIO_ON, IDC_APAGE_RISE_ON,   IDC_APAGE_FALL_ON,
                                          IDC_APAGE_GIANT_ON,    IDC_APAGE_SINGLE_ON, 0};

// Ties a check box to the settings field it edits. The pointer to member lets WriteControls and
// ReadControls run over the same table in opposite directions.
struct SwitchField {
    int id;
    int32_t RadarSettings::*field;
};
// A check box missing from this table is neither shown nor stored. The first five rows are also
// the switches in kThresholdSwitches that enable a threshold edit.
const SwitchField kSwitches[] = {
    {IDC_APAGE_VOLRATIO_ON, &RadarSettings::volumeRatioOn},
    {IDC_APAGE_RISE_ON, &RadarSettings::riseOn},
    {IDC_APAGE_FALL_ON, &RadarSettings::fallOn},
    {IDC_APAGE_GIANT_ON, &RadarSettings::giantOn},
    {IDC_APAGE_SINGLE_ON, &RadarSettings::singleTradeOn},
    {IDC_APAGE_BIGVOL_ON, &RadarSettings::bigVolumeOn},
    {IDC_APAGE_LOWOPEN_ON, &RadarSettings::lowOpenYangOn},
    {IDC_APAGE_HIGHOPEN_ON, &RadarSettings::highOpenYinOn},
    {IDC_APAGE_LIMIT_ON, &RadarSettings::limitEventsOn},
    {IDC_APAGE_NEWHIGH_ON, &RadarSettings::newHighOn},
    {IDC_APAGE_NEWLOW_ON, &RadarSettings::newLowOn},
    {IDC_APAGE_BIGBUY_ON, &RadarSettings::bigBuyOn},
    {IDC_APAGE_BIGSELL_ON, &RadarSettings::bigSellOn},
    {IDC_APAGE_POPUP, &RadarSettings::popup},
    {IDC_APAGE_CONTINUOUS_ON, &RadarSettings::continuousOn},
};

// Converts an edit's number to 32 bits without an out-of-range cast, which would be undefined. The
// fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the limits become
// 2147483647 or -2147483647. The first test is written as a negation so that NaN also enters that
// branch, where v != v recognises it and gives 0.
int32_t WholeNumber(double v)
{
    if (!(v > -2147483647.0)) return v != v ? 0 : -2147483647;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
}

}  // namespace

// Three entries cover id ranges, so the resource ids of the threshold edits, the switches and the
// sound options must each stay consecutive. An id moved outside its range would no longer reach
// its handler.
FW_BEGIN_MESSAGE_MAP(COtherWarnPage, CPropertyPage)
    FW_ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_APAGE_VOLRATIO, IDC_APAGE_BIGSHARE, OnLeaveEdit)
    FW_ON_CONTROL_RANGE(BN_CLICKED, IDC_APAGE_VOLRATIO_ON, IDC_APAGE_CONTINUOUS_ON, OnSwitch)
    FW_ON_CONTROL_RANGE(BN_CLICKED, IDC_APAGE_SOUND_NONE, IDC_APAGE_SOUND_FILE, OnSwitch)
    FW_ON_BN_CLICKED(IDC_APAGE_DEFAULTS, OnDefaults)
    FW_ON_BN_CLICKED(IDC_APAGE_SOUND_BROWSE, OnBrowse)
    FW_ON_BN_CLICKED(IDC_APAGE_SOUND_TEST, OnTest)
FW_END_MESSAGE_MAP()

COtherWarnPage::COtherWarnPage(IAlertPagesHost& host) : CPropertyPage(IDD_APAGE_RADAR, "雷达选项"), m_host(host) {}

// ApplyEnabling comes last because it derives the enabled state from the check boxes and sound
// options that the two calls before it have set.
BOOL COtherWarnPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const RadarSettings s = NamedRadarSettings(m_host.Columns().radar);
    WriteControls(s);
    SetSoundControls(m_hWnd, s.soundMode, s.soundFile);
    ApplyEnabling();
    return TRUE;
}

// Leaves the sound controls alone: OnInitDialog fills them separately, and OnDefaults relies on
// their staying unchanged.
void COtherWarnPage::WriteControls(const RadarSettings& s)
{
    // The thresholds go through RadarShownValue, and ReadControls takes them back through
    // StoreRadarValue, so the number in the edit need not be the one in the record. The two
    // conversions must stay matched.
    for (int t = 0; t < RT_COUNT; ++t)
        SetEditNumber(m_hWnd, kThresholdEdits[t], RadarShownValue(static_cast<RadarThreshold>(t), s));
    for (const SwitchField& f : kSwitches) CheckBox(m_hWnd, f.id, s.*f.field != 0);
    SetEditNumber(m_hWnd, IDC_APAGE_MINUTES, s.continuousMinutes);
    SetEditNumber(m_hWnd, IDC_APAGE_TIMES, s.continuousCount);
}

// Overwrites only the fields that have a control handled here, so the caller passes settings
// already filled from the stored record. The sound fields are left to the caller.
void COtherWarnPage::ReadControls(RadarSettings& s) const
{
    for (int t = 0; t < RT_COUNT; ++t) {
        const RadarThreshold which = static_cast<RadarThreshold>(t);
        // Applies the bound again, even though OnLeaveEdit does so when an edit loses the focus,
        // so the stored value does not depend on that notification having come. Edits disabled by
        // their switch are read too, so a threshold is kept while its signal is off.
        StoreRadarValue(which, RaiseToRadarBound(which, EditNumber(m_hWnd, kThresholdEdits[t])), s);
    }
    for (const SwitchField& f : kSwitches) s.*f.field = IsChecked(m_hWnd, f.id) ? 1 : 0;
    s.continuousMinutes = WholeNumber(EditNumber(m_hWnd, IDC_APAGE_MINUTES));
    s.continuousCount = WholeNumber(EditNumber(m_hWnd, IDC_APAGE_TIMES));
}

// Works out every enabled state afresh from the controls, so it can be called after any change and
// in any number. An edit with switch id 0 stays enabled, and the minutes and times follow the
// continuous check box together.
void COtherWarnPage::ApplyEnabling()
{
    for (int t = 0; t < RT_COUNT; ++t)
        ::EnableWindow(::GetDlgItem(m_hWnd, kThresholdEdits[t]),
                       kThresholdSwitches[t] == 0 || IsChecked(m_hWnd, kThresholdSwitches[t]));
    const BOOL continuous = IsChecked(m_hWnd, IDC_APAGE_CONTINUOUS_ON);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_APAGE_MINUTES), continuous);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_APAGE_TIMES), continuous);
    EnableSoundFileControls(m_hWnd);
}

void COtherWarnPage::OnSwitch(UINT) { ApplyEnabling(); }

// Finds the threshold by its edit's id, since the handler serves a whole id range. An id that is
// not in the table changes nothing.
void COtherWarnPage::OnLeaveEdit(UINT id)
{
    for (int t = 0; t < RT_COUNT; ++t)
        if (kThresholdEdits[t] == static_cast<int>(id)) {
            const double shown = EditNumber(m_hWnd, static_cast<int>(id));
            const double raised = RaiseToRadarBound(static_cast<RadarThreshold>(t), shown);
            // Writes only when the bound changed the number, so an accepted entry keeps the text
            // the user typed. With a bound of 2, for example, 1.5 would be replaced by 2, while 3
            // would stay untouched.
            if (raised != shown) SetEditNumber(m_hWnd, static_cast<int>(id), raised);
        }
}

// Puts the defaults into the controls only; the host's record changes at OnOK, so cancelling the
// sheet drops them. The controls are read first so that the defaults are built from what the page
// shows now. Enabling is renewed afterwards because the check boxes may have changed.
void COtherWarnPage::OnDefaults()
{
    RadarSettings current = NamedRadarSettings(m_host.Columns().radar);
    ReadControls(current);
    WriteControls(RadarDefaultsKeepingSound(current));
    ApplyEnabling();
}

void COtherWarnPage::OnBrowse() { BrowseSoundFile(m_host, this); }

void COtherWarnPage::OnTest() { TestSoundFile(m_host, this); }

void COtherWarnPage::OnOK()
{
    if (m_hWnd) {
        // Starts from the stored record and replaces what the page edits, so that other fields
        // survive the conversion back.
        RadarSettings s = NamedRadarSettings(m_host.Columns().radar);
        ReadControls(s);
        s.soundMode = SoundModeOf(m_hWnd);
        std::memset(s.soundFile, 0, sizeof s.soundFile);
        // Limits the path to 78 characters and a terminator; the buffer was cleared first, so the
        // record holds no leftover bytes.
        std::snprintf(s.soundFile, sizeof s.soundFile, "%.78s", SoundPathOf(m_hWnd).c_str());
        m_host.Columns().radar = RecordAs<RadarOptions>(s);
        // Called once the new options are in the host's record, with the minutes just read from
        // the page.
        m_host.RaiseRadarHistory(s.continuousMinutes);
    }
    CPropertyPage::OnOK();
}
