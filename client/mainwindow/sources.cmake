# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutBox.h
  ${CMAKE_CURRENT_LIST_DIR}/Backdrop.cpp ${CMAKE_CURRENT_LIST_DIR}/Backdrop.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/Navigation.cpp ${CMAKE_CURRENT_LIST_DIR}/Navigation.h
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp ${CMAKE_CURRENT_LIST_DIR}/Pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordNavigator.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordNavigator.h
  ${CMAKE_CURRENT_LIST_DIR}/StartUp.cpp ${CMAKE_CURRENT_LIST_DIR}/StartUp.h
  ${CMAKE_CURRENT_LIST_DIR}/StateCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/StateCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanels.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusPanels.h
)
