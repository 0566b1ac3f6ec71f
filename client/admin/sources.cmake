# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackupChoiceWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/BackupChoiceWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/OversellPolicyBox.cpp ${CMAKE_CURRENT_LIST_DIR}/OversellPolicyBox.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordFormModel.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordFormModel.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterAdminWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/AdminWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/RightsModel.cpp ${CMAKE_CURRENT_LIST_DIR}/RightsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/RightsWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/RightsWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/SetBackupWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SetBackupWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/SetFileDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/SetFileDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SetRestoreWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SetRestoreWindow.h
)
