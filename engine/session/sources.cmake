# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSources.cpp ${CMAKE_CURRENT_LIST_DIR}/DataSources.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginAttempts.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginService.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginService.h
  ${CMAKE_CURRENT_LIST_DIR}/OperatorSession.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordService.cpp ${CMAKE_CURRENT_LIST_DIR}/PasswordService.h
  ${CMAKE_CURRENT_LIST_DIR}/RightItems.h
  ${CMAKE_CURRENT_LIST_DIR}/RightsService.cpp ${CMAKE_CURRENT_LIST_DIR}/RightsService.h
  ${CMAKE_CURRENT_LIST_DIR}/SessionRights.cpp ${CMAKE_CURRENT_LIST_DIR}/SessionRights.h
)
