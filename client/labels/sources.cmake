# Windows: labels drawn with libzint, printed through Qt's printing.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeDrawing.cpp ${CMAKE_CURRENT_LIST_DIR}/BarcodeDrawing.h
  ${CMAKE_CURRENT_LIST_DIR}/LabelLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/LabelSheet.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelSheet.h
)
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentLabelsButton.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentLabelsButton.h
  ${CMAKE_CURRENT_LIST_DIR}/LabelPrintDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelPrintDialog.h
)
