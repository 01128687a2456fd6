// The reporting vocabulary: every category, action, fixed label and funnel name the program sends.
// Reporting sites in every layer use these names, never their own literals.
#pragma once

namespace telemetry::names {

// Categories.
inline constexpr char kDownload[] = "Download";
inline constexpr char kOther[] = "Other";
inline constexpr char kPC[] = "PC";
inline constexpr char kCrashRate[] = "CrashRate";
inline constexpr char kDownloadTime[] = "DownloadTime";
inline constexpr char kDownloadSpeed[] = "DownloadSpeed";

// Actions of "Download" (installer stages).
inline constexpr char kLaunch[] = "1.Launch";
inline constexpr char kDownStart[] = "2.DownStart";
inline constexpr char kStartTimeDate[] = "StartTimeDate";
inline constexpr char kStartTimeHour[] = "StartTimeHour";
inline constexpr char kDownloading[] = "3.Downloading...";
inline constexpr char kCdnStatus[] = "3.CDNStatus";
inline constexpr char kDownFinsh[] = "4.DownFinsh";
inline constexpr char kDownloadingIsChToolKit[] = "3.DownloadingIsChToolKit";
inline constexpr char kDownFinshIsChToolKit[] = "4.DownFinshIsChToolKit";
inline constexpr char k64PC32Link[] = "64PC32Link";
inline constexpr char kMd5CheckStart[] = "Md5CheckStart";
inline constexpr char kMd5CheckFinsh[] = "Md5CheckFinsh";
inline constexpr char kMd5CheckStartIsChToolKit[] = "Md5CheckStartIsChToolKit";
inline constexpr char kMd5CheckFinshIsChToolKit[] = "Md5CheckFinshIsChToolKit";
inline constexpr char kProgramInstall[] = "5.ProgramInstall";
inline constexpr char kProgramInstallIsChToolKit[] = "5.ProgramInstallIsChToolKit";
inline constexpr char kProgramFinsh[] = "6.ProgramFinsh";
inline constexpr char kProgramFinshIsChToolKit[] = "6.ProgramFinshIsChToolKit";
inline constexpr char kProgramLaunch[] = "7.ProgramLaunch";
inline constexpr char kDownFail[] = "8.DownFail";
inline constexpr char kClickTryAgain[] = "8-1.ClickTryAgain";
inline constexpr char kClickInstallLink[] = "8-2.ClickInstallLink";
inline constexpr char kStartWindow[] = "9.StartWindow";
inline constexpr char kStartWindowIsChToolKit[] = "9.StartWindowIsChToolKit";

// Actions of "Other" (measurements, settings, errors).
inline constexpr char kFlowError[] = "FlowError";
inline constexpr char kFlowErrorIsChToolKitErrorCode[] = "FlowErrorIsChToolKitErrorCode";
inline constexpr char kDownErrorCode[] = "DownErrorCode";
inline constexpr char kDownErrorIsChToolKitErrorCode[] = "DownErrorIsChToolKitErrorCode";
inline constexpr char kCdnInfor[] = "CDNInfor";
inline constexpr char kDownloadProbes[] = "Download";
inline constexpr char kSyncGetCbsTime[] = "SyncGetCbsTime";
inline constexpr char kAsyncGetCbsTime[] = "AsyncGetCbsTime";
inline constexpr char kPackageSize[] = "PackageSize";
inline constexpr char kMDownloadTime[] = "MDownloadTime";
inline constexpr char kDownloadSpeedAction[] = "DownloadSpeed";
inline constexpr char kDownloadTimeAction[] = "DownloadTime";
inline constexpr char kMMD5CheckTime[] = "MMD5CheckTime";
inline constexpr char kMD5CheckTime[] = "MD5CheckTime";
inline constexpr char kMInstallTime[] = "MInstallTime";
inline constexpr char kInstallTime[] = "InstallTime";
inline constexpr char kProductVersion[] = "ProductVersion";
inline constexpr char kNoEnoughSpace[] = "NoEnoughSpace";
inline constexpr char kSetLanguage[] = "SetLanguage";
inline constexpr char kSetPath[] = "SetPath";
inline constexpr char kClickToShowTime[] = "ClickToShowTime";
inline constexpr char kProcessNeedRestartSign[] = "ProcessNeedRestartSign";
inline constexpr char kStartWindowError[] = "StartWindowError";
inline constexpr char kCountryStartupForbided[] = "CountryStartupForbided";

// Actions of "PC", "CrashRate", "DownloadTime" and "DownloadSpeed".
inline constexpr char kSysOS[] = "SysOS";
inline constexpr char kSysLanguage[] = "SysLanguage";
inline constexpr char kSysScreenResolution[] = "SysScreenResolution";
inline constexpr char kStart[] = "Start";
inline constexpr char kClose[] = "Close";
inline constexpr char kCdn[] = "CDN";
inline constexpr char kServer[] = "Server";

// Labels.
inline constexpr char kFirst[] = "First";
inline constexpr char kRetry[] = "Retry";
inline constexpr char kAutoRetry[] = "AutoRetry";
inline constexpr char kDownloadPrefix[] = "download_";
inline constexpr char kInstallPrefix[] = "install_";

// FlowError codes.
inline constexpr char kDL002[] = "DL002";  // downloader-info query timed out
inline constexpr char kDL003[] = "DL003";  // downloader-info host not resolved
inline constexpr char kDL004[] = "DL004";  // privacy entry without address
inline constexpr char kDL005[] = "DL005";  // terms entry without address
inline constexpr char kDL008[] = "DL008";  // not enough free space
inline constexpr char kDL009[] = "DL009";  // install folder missing
inline constexpr char kDL010[] = "DL010";  // download: network down
inline constexpr char kDL011[] = "DL011";  // download: no progress
inline constexpr char kDL012[] = "DL012";  // download: no length
inline constexpr char kDL013[] = "DL013";  // MD5 differs, signature good
inline constexpr char kDL014[] = "DL014";  // MD5 good, signature bad
inline constexpr char kDL015[] = "DL015";  // both bad
inline constexpr char kDL016[] = "DL016";  // product installer overran
inline constexpr char kDL017[] = "DL017";  // download: other failure
inline constexpr char kDL019[] = "DL019";  // product start failed
inline constexpr char kDL022[] = "DL022";  // download: redirect loop
inline constexpr char kDL023[] = "DL023";  // download address too short

// Close codes with their stage names.
inline constexpr char kClose01[] = "close01";
inline constexpr char kClose02[] = "close02";
inline constexpr char kClose03[] = "close03";
inline constexpr char kClose04[] = "close04";
inline constexpr char kClose05[] = "close05";
inline constexpr char kClose06[] = "close06";
inline constexpr char kClose07[] = "close07";

// Funnel records.
inline constexpr char kCoreFuncEvent[] = "CoreFuncEvent";
inline constexpr char kKeypoint[] = "Keypoint";
inline constexpr char kCorePublicModule[] = "CorePublicModule";
inline constexpr char kNullLabel[] = "null";
inline constexpr char kCoreFuncStart[] = "CoreFuncStart";
inline constexpr char kCoreFuncEnd[] = "CoreFuncEnd";
inline constexpr char kBeforeDownload[] = "BeforeDownload";
inline constexpr char kDownloadingFunc[] = "Downloading";
inline constexpr char kMd5Check[] = "Md5Check";
inline constexpr char kInstalling[] = "Installing";
inline constexpr char kStarting[] = "Starting";
inline constexpr char kFlowErrorFunc[] = "FlowError";
inline constexpr char kFlowIsChToolKitError[] = "FlowIsChToolKitError";
// Step actions of the core functions ("_" + kit id follows the toolkit ones).
inline constexpr char kStepLaunch[] = "Launch";
inline constexpr char kStepDownStart[] = "DownStart";
inline constexpr char kStepDownloading[] = "Downloading";
inline constexpr char kStepDownFinsh[] = "DownFinsh";
inline constexpr char kStepMd5CheckStart[] = "Md5CheckStart";
inline constexpr char kStepMd5CheckFinsh[] = "Md5CheckFinsh";
inline constexpr char kStepProgramInstall[] = "ProgramInstall";
inline constexpr char kStepProgramFinsh[] = "ProgramFinsh";
inline constexpr char kStepProgramLaunch[] = "ProgramLaunch";
inline constexpr char kStepStartWindow[] = "StartWindow";

// Once-per-machine record: HKLM "SOFTWARE\Quillmark\Downloader2.5.0", value "GA_PC" = "1".
inline constexpr wchar_t kOncePerMachineKey[] = L"SOFTWARE\\Quillmark\\Downloader2.5.0";
inline constexpr wchar_t kOncePerMachineValue[] = L"GA_PC";

}  // namespace telemetry::names
