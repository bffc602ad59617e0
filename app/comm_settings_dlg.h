// The communication settings (CConnectCfgDlg): the quote, information and trading host lists, the
// proxy, the relay channel and the automatic-connection switches, the proxy test against the chosen
// quote host; saved to "connect.cfg" and "user.ini". CHostEditDlg adds or changes one host entry.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "net/host_table.h"
#include "net/proxy_settings.h"

// Host list kinds of the editor.
enum HostListKind { HOSTLIST_NONE = 0, HOSTLIST_QUOTE = 1, HOSTLIST_TRADE = 2, HOSTLIST_INFO = 3 };

class CHostEditDlg : public CDialog {
public:
    explicit CHostEditDlg(CWnd* parent = nullptr);

    std::string m_name;
    std::string m_address;
    int m_port = 7709;
    bool m_add = true;
    int m_kind = HOSTLIST_QUOTE;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CEdit m_nameEdit;
};

class CIniDocument;
struct UserIniSettings;

class CConnectCfgDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The extended-market wish and the fastest-host search are the shell's settings of "user.ini"
    // (user, written from userIni at close); the rest goes to "connect.cfg" at OK, the proxy and relay
    // settings also to proxy (the host links').
    CConnectCfgDlg(UserIniSettings& user, CIniDocument& userIni, ProxySettings& proxy, CWnd* parent = nullptr);

    // Runs the host editor; tests replace it to answer for the user.
    virtual int RunHostEditor(CHostEditDlg& editor) { return static_cast<int>(editor.DoModal()); }

    BOOL OnInitDialog() override;
    void OnOK() override;

    HostTable m_hosts[3]{};  // quote, information, trading

    // The entry stored by an add or a modify: name and address cut to 48 characters, the address
    // without surrounding blanks.
    static void StoreEntry(HostTable& table, int index, const std::string& name, const std::string& address, int port);
    // " %s(%s)", or " %s" with ForbidOtherHost and at most 6 hosts.
    static std::string RowText(const HostTable& table, int index);

private:
    UserIniSettings& m_user;
    CIniDocument& m_userIni;
    ProxySettings& m_proxy;
    void FillList(int which);
    void UpdateProxyControls();
    void OnProxyType();
    void OnRelay();
    void OnUseProxy() { UpdateProxyControls(); }
    void OnAdd(int which);
    void OnModify(int which);
    void OnAddQuote() { OnAdd(0); }
    void OnAddInfo() { OnAdd(1); }
    void OnAddTrade() { OnAdd(2); }
    void OnModifyQuote() { OnModify(0); }
    void OnModifyInfo() { OnModify(1); }
    void OnModifyTrade() { OnModify(2); }
    void OnTestProxy();
    ProxySettings DialogProxy() const;
    int Selected(int which) const;
    bool Checked(int id) const;
    void Arrange();

    CComboBox m_lists[3];   // quote, information, trading
    CEdit m_proxyEdits[3];  // address, user, password
};
