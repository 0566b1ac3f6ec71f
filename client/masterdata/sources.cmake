# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CategoryDescriptions.cpp ${CMAKE_CURRENT_LIST_DIR}/CategoryDescriptions.h
  ${CMAKE_CURRENT_LIST_DIR}/CategoryWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/CategoryWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/ColourChartWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/ColourChartWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/DatasetBinding.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetBinding.h
  ${CMAKE_CURRENT_LIST_DIR}/GoodsWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MasterPage.cpp ${CMAKE_CURRENT_LIST_DIR}/MasterPage.h
  ${CMAKE_CURRENT_LIST_DIR}/MasterWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/MasterWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/PageDescription.h ${CMAKE_CURRENT_LIST_DIR}/PageActions.h
  ${CMAKE_CURRENT_LIST_DIR}/PagedMasterWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PagedMasterWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterMasterDataWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/MasterDataWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/SizeWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SizeWindow.h
)
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AddBarcodeDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/AddBarcodeDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/GoodsBarcodePage.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsBarcodePage.h
)
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImportWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportWindow.h
)
