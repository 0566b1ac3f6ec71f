# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeFormat.cpp ${CMAKE_CURRENT_LIST_DIR}/BarcodeFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeService.cpp ${CMAKE_CURRENT_LIST_DIR}/BarcodeService.h
  ${CMAKE_CURRENT_LIST_DIR}/ScanInput.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanInput.h
)
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LabelService.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelService.h
)
