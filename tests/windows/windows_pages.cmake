# The ten pages and the locale under which Wine makes each the active one (as tests/reference/windows_pages.h).
set(marlet_windows_pages
  874:th_TH.UTF-8 1250:pl_PL.UTF-8 1251:ru_RU.UTF-8 1252:fr_FR.UTF-8 1253:el_GR.UTF-8
  1254:tr_TR.UTF-8 1255:he_IL.UTF-8 1256:ar_SA.UTF-8 1257:lt_LT.UTF-8 1258:vi_VN.UTF-8)
